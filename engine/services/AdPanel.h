#pragma once
// The panel a local advertisement shows: what it says and how long it has left. The default
// overlay puts it on a full-screen object; an interface overlay draws it.
#include <string>

#include "engine/core/Color.h"
#include "engine/object/Component.h"

namespace engine {

class AdPanel : public Component {
    HL_OBJECT(AdPanel)
public:
    std::string title = "Advertisement";
    std::string message;
    Color background{0.03f, 0.04f, 0.09f, 0.96f};
    float secondsLeft = 0.0f;
};

}  // namespace engine

#pragma once
// Writes the saved settings' first-start values. It is the first component of the boot object
// that opens every scene, so nothing reads the store before the defaults exist.
#include "engine/object/Component.h"

namespace game {

class StoreDefaultsHandler : public engine::Component {
    HL_OBJECT(StoreDefaultsHandler)
public:
    void onCreate() override;
};

}  // namespace game

#pragma once
// The enabled graphics controllers of the scene, so that a tier change applies to all of them
// at once.
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/PerWorld.h"
#include "engine/object/Ref.h"

namespace game {

class GraphicsController;

class GraphicsManager : public engine::Component {
    HL_OBJECT(GraphicsManager)
public:
    static inline engine::PerWorld<GraphicsManager*> instance;

    std::vector<engine::Ref<GraphicsController>> grControllers;

    void UpdateAll();
    void add(GraphicsController& controller);
    void remove(GraphicsController& controller);

    void onCreate() override;
    void onDestroy() override;
};

}  // namespace game

#pragma once
// Controllers that share one key, in joining order; the first is the leader whose material the
// others draw with.
#include <string>
#include <vector>

#include "engine/object/Ref.h"
#include "engine/reflect/Reflect.h"

namespace game {

class ASetPassCallsController;

struct SetPassCallsGroup {
    HL_RECORD(SetPassCallsGroup)
    std::vector<engine::Ref<ASetPassCallsController>> controlledObjects;
    std::string GroupIndex;

    SetPassCallsGroup() = default;
    // The members are the given controllers; the key is the first one's.
    explicit SetPassCallsGroup(const std::vector<ASetPassCallsController*>& members);
};

}  // namespace game

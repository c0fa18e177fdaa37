/*
 * Registers the group's fields and builds a group from a list of controllers, keeping their order.
 */
#include "game/colour/SetPassCallsGroup.h"

#include "engine/reflect/TypeBuilder.h"
#include "game/colour/ASetPassCallsController.h"

namespace game {

HL_REGISTER_RECORD(SetPassCallsGroup) {
    type.field<&SetPassCallsGroup::controlledObjects>("controlledObjects");
    type.field<&SetPassCallsGroup::GroupIndex>("GroupIndex");
}

SetPassCallsGroup::SetPassCallsGroup(const std::vector<ASetPassCallsController*>& members) {
    for (ASetPassCallsController* member : members) controlledObjects.emplace_back(member);
    // An empty list or a null first controller leaves the key empty; later members are not asked
    // for theirs.
    if (!members.empty() && members.front()) GroupIndex = members.front()->GroupIndex;
}

}  // namespace game

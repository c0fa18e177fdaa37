/*
 * Runs one routine for both directions: the flag picks the delay, and after the wait the same four
 * lists are walked with the flag or its opposite. References that no longer resolve are skipped.
 */
#include "game/presentation/decoration/EnableSceneObjects.h"

#include <cmath>

#include "engine/reflect/TypeBuilder.h"

namespace game {

HL_REGISTER_OBJECT(EnableSceneObjects, engine::Component) {
    type.field<&EnableSceneObjects::ToEnable>("ToEnable");
    type.field<&EnableSceneObjects::ToDisable>("ToDisable");
    type.field<&EnableSceneObjects::ToEnableComp>("ToEnableComp");
    type.field<&EnableSceneObjects::ToDisableComp>("ToDisableComp");
    type.field<&EnableSceneObjects::enableDelay>("enableDelay");
    type.field<&EnableSceneObjects::disableDelay>("disableDelay");
    type.field<&EnableSceneObjects::i>("i");
    type.method<&EnableSceneObjects::EnableOBjs>("EnableOBjs");
    type.method<&EnableSceneObjects::DisableOBjs>("DisableOBjs");
}

engine::Routine EnableSceneObjects::switchAll(bool enabling) {
    const float delay = enabling ? enableDelay : disableDelay;
    // The size is compared without its sign, so 0.05 skips the wait and 0.5 waits half a second.
    if (std::fabs(delay) >= kLeastDelay) co_await engine::Seconds{delay};
    // The lists are read after the wait and in this order, so an object in both object lists ends
    // as ToDisable says.
    for (const auto& ref : ToEnable)
        if (engine::GameObject* o = ref.get()) o->SetActive(enabling);
    for (const auto& ref : ToDisable)
        if (engine::GameObject* o = ref.get()) o->SetActive(!enabling);
    for (const auto& ref : ToEnableComp)
        if (engine::Component* c = ref.get()) c->setEnabled(enabling);
    for (const auto& ref : ToDisableComp)
        if (engine::Component* c = ref.get()) c->setEnabled(!enabling);
}

}  // namespace game

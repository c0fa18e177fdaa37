/*
 * Sorts controllers into groups by key and hands the leader's materials to the other members. A
 * controller enters through join, either straight into Groups or into the waiting list that
 * onCreate empties. A repaint calls UpdateColor, which schedules optimizeNextFrame; that runs
 * ReOptimize, which first puts the groups in order and then shares materials group by group.
 * Groups and their members keep joining order, and leadership passes to the next member when the
 * first one leaves.
 */
#include "game/colour/SetPassCallsOptimizer.h"

#include <string>

#include "engine/object/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Material.h"
#include "game/colour/AColorableObject.h"
#include "game/colour/ASetPassCallsController.h"
#include "game/colour/ColoredObjectsContainer.h"

namespace game {

HL_REGISTER_OBJECT(SetPassCallsOptimizer, engine::Component) {
    type.field<&SetPassCallsOptimizer::Groups>("Groups");
    type.field<&SetPassCallsOptimizer::disabled>("disabled");
    type.method<&SetPassCallsOptimizer::ReOptimize>("ReOptimize");
    type.method<&SetPassCallsOptimizer::ReArrangeGroups>("ReArrangeGroups");
    type.implements("IUpdateableColor");
    type.implements("IMonitorDisabling");
}

void SetPassCallsOptimizer::onCreate() {
    instance = this;
    ColoredObjectsContainer::add(*this);
    std::vector<engine::Ref<ASetPassCallsController>> early;
    // Swapping takes the waiting controllers out of the shared list in one step, so they are not
    // added again by a later optimizer. References that no longer resolve are skipped.
    early.swap(*waiting);
    for (const auto& ref : early)
        if (ASetPassCallsController* controller = ref.get()) AddNewController(controller);
}

void SetPassCallsOptimizer::onDestroy() {
    ColoredObjectsContainer::remove(*this);
    // Another optimizer may have taken the slot since; it must not be cleared by the one that
    // goes.
    if (instance == this) instance = nullptr;
}

void SetPassCallsOptimizer::join(ASetPassCallsController& controller) {
    if (SetPassCallsOptimizer* optimizer = instance) optimizer->AddNewController(&controller);
    else waiting->emplace_back(&controller);
}

void SetPassCallsOptimizer::AddNewController(ASetPassCallsController* controller) {
    if (!controller) return;
    for (SetPassCallsGroup& group : Groups)
        if (group.GroupIndex == controller->GroupIndex) {
            group.controlledObjects.emplace_back(controller);
            return;
        }
    // Appending can move the whole list in memory, so callers must not hold a reference to a group
    // across this call.
    Groups.emplace_back(std::vector<ASetPassCallsController*>{controller});
}

void SetPassCallsOptimizer::ReArrangeGroups() {
    // A member also leaves when it has lost its colourable, since there is then nothing to share
    // materials with.
    auto gone = [](const engine::Ref<ASetPassCallsController>& ref) {
        ASetPassCallsController* member = ref.get();
        return !member || member->destroyed || !member->colorController;
    };
    // This first pass leaves only members that resolve, which is why the second one uses them
    // without a null test. Neither index advances after an erase, because the next element has
    // moved into the same place.
    for (size_t g = 0; g < Groups.size();) {
        auto& members = Groups[g].controlledObjects;
        for (size_t m = 0; m < members.size();) {
            if (gone(members[m])) members.erase(members.begin() + static_cast<std::ptrdiff_t>(m));
            else ++m;
        }
        if (members.empty()) Groups.erase(Groups.begin() + static_cast<std::ptrdiff_t>(g));
        else ++g;
    }
    // A member whose key changed moves to the group of its new key; a new group joins the end of
    // the list and is visited by this same pass. Groups are re-read by index because moving a
    // member may append to the list.
    for (size_t g = 0; g < Groups.size();) {
        for (size_t m = 0; m < Groups[g].controlledObjects.size();) {
            ASetPassCallsController* member = Groups[g].controlledObjects[m].get();
            if (member->GroupIndex == Groups[g].GroupIndex) {
                ++m;
                continue;
            }
            // The member is taken out before it is added elsewhere. If A in "rail3" now has the
            // key "rail5", A is erased at m = 0, B slides into that place and is looked at next,
            // and A goes to the "rail5" group, made at the end if there is none.
            Groups[g].controlledObjects.erase(Groups[g].controlledObjects.begin() + static_cast<std::ptrdiff_t>(m));
            AddNewController(member);
        }
        if (Groups[g].controlledObjects.empty()) Groups.erase(Groups.begin() + static_cast<std::ptrdiff_t>(g));
        else ++g;
    }
}

void SetPassCallsOptimizer::ReOptimize() {
    // Regrouping comes first; otherwise a member whose key has changed would be given the material
    // and colour of its former leader.
    ReArrangeGroups();
    for (size_t g = 0; g < Groups.size(); ++g) share(Groups[g]);
}

void SetPassCallsOptimizer::share(SetPassCallsGroup& group) {
    ASetPassCallsController* leader = group.controlledObjects.empty() ? nullptr : group.controlledObjects.front().get();
    // Members with the kNoOptimization key still form a group, but each keeps its own materials.
    if (!leader || leader->GroupIndex == ASetPassCallsController::kNoOptimization) return;
    AColorableObject* leaderColour = leader->colorController.get();
    if (!leaderColour) return;
    // The leader is repainted before its materials are read, as these are what the whole group
    // will draw with.
    leaderColour->UpdateColor(true);
    // Held as a local copy because the loop below also calls SetSharedMaterial on the leader
    // itself.
    const std::vector<engine::MaterialPtr> shared = leaderColour->GetSharedMaterial();
    // Only a renderer's own copy is renamed: pieces that draw with an authored shared material
    // (tinted sprites) share it already, and its name belongs to the material library.
    for (const engine::MaterialPtr& m : shared)
        if (m && m->isInstance()) m->name = "OptimizedMaterial";
    const int16_t colour = leaderColour->currentColor();
    for (const auto& ref : group.controlledObjects) {
        ASetPassCallsController* member = ref.get();
        // A disabled member is passed over but stays in its group, so a later run includes it once
        // it is enabled. The leader's own disabled flag does not stop it from lending its
        // materials.
        if (!member || member->disabled) continue;
        if (AColorableObject* c = member->colorController.get()) c->SetSharedMaterial(shared, colour);
    }
    // The same visual part of every member (the same template piece, so the same name) shares
    // the leader's part's material.
    for (size_t a = 0; a < leaderColour->associatedObjects.size(); ++a) {
        AColorableObject* part = leaderColour->associatedObjects[a].get();
        if (!part) continue;
        const std::vector<engine::MaterialPtr> local = part->GetSharedMaterial();
        for (const engine::MaterialPtr& m : local)
            if (m && m->isInstance()) m->name = "OptimizedMaterial_local";
        // Parts are matched by name and not by position, so members may list them in different
        // orders or lack some. Each part of a member with that name gets the material.
        const std::string& partName = part->gameObject().name();
        for (const auto& ref : group.controlledObjects) {
            ASetPassCallsController* member = ref.get();
            if (!member || member->disabled) continue;
            AColorableObject* c = member->colorController.get();
            if (!c) continue;
            for (size_t b = 0; b < c->associatedObjects.size(); ++b) {
                AColorableObject* other = c->associatedObjects[b].get();
                if (other && other->gameObject().name() == partName) other->SetSharedMaterial(local, colour);
            }
        }
    }
}

void SetPassCallsOptimizer::UpdateColor() {
    // Several repaints before the next frame start a single routine.
    if (scheduled_) return;
    scheduled_ = true;
    StartRoutine(optimizeNextFrame());
}

engine::Routine SetPassCallsOptimizer::optimizeNextFrame() {
    co_await engine::NextFrame{};
    // Cleared before the work, so that a repaint asked for while materials are being shared can
    // schedule another run.
    scheduled_ = false;
    ReOptimize();
}

}  // namespace game

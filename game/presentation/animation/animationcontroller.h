#pragma once
// Brings one object to life: sprite-frame animations (frames held for fixed steps, with sounds
// and markers, the higher priority winning), clip animations handed to the object's clip
// player, and named transitions guarded so that a running one is not restarted.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/ClipAnimation.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Routine.h"
#include "game/beams/IElementAnimation.h"
#include "game/colour/IColorTransitionPlayer.h"
#include "game/presentation/animation/AnimationSet.h"
#include "game/presentation/animation/KeyObject.h"
#include "game/presentation/animation/TransitionSet.h"

namespace game {

class animationcontroller : public engine::Component, public IColorTransitionPlayer, public IElementAnimation {
    HL_OBJECT(animationcontroller)
public:
    // A colourable's colour transition: `trName` with its "Material" slot bound to `material`.
    void playColorTransition(const std::string& trName, engine::Object* material) override;
    std::vector<std::string> availableAnimations;
    std::vector<AnimationSet> animations;
    std::vector<engine::Ref<engine::SpriteRenderer>> subs;
    std::string original_sprite;
    bool animPlays = false;
    int32_t i = 0;
    int32_t m = 0;
    int32_t fr = 0;
    bool neverInvokedResult = true;
    std::string name_;
    float SlowDownApplied = 1.0f;
    engine::Ref<engine::ClipAnimation> animComp;
    std::vector<TransitionSet> availableTransitions;
    int32_t priority = 0;
    std::vector<std::string> AvailableClips;

    void uptodate(const std::string& objectName) override;

    void PlayAnimation(const std::string& animName);
    void PlayAnimation(const std::string& animName, int32_t OperationPriority);
    void PlayAnimation(const std::string& animName, const std::string& lookForFrame, std::function<void()> result_out);
    void PlayAnimation(const std::string& animName, const std::string& lookForFrame, std::function<void()> result_out,
                       int32_t OperationPriority);

    void playTransition(const std::string& trName) override;
    void playTransition(const std::string& trName, float delay);
    void playTransition(const std::string& trName, const std::vector<KeyObject>& aliases);

    // A dropped routine can no longer finish what it started: the animation ends on the resting
    // sprite and every transition guard is released.
    void onRoutinesDropped() override;

private:
    struct Request {
        std::string animName;
        int32_t priority = 0;
        bool withCallback = false;
        std::string lookForFrame;
        std::function<void()> result_out;
    };
    void play(Request request);
    bool playClip(const std::string& animName);
    engine::Routine spriteFrames(Request request);
    engine::Routine transitionTimer(size_t entry, float duration);
    engine::Routine delayedTransition(std::string trName, float delay);
    void showOnSubs(const std::string& sprite);
    void releaseGuards();

    engine::FixedStep waitFor_fUpdate;
};

}  // namespace game

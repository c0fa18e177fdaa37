/*
 * Plays keyframed clips by writing interpolated values straight into transforms and colours.
 * Starting a clip records its index and shows its first pose at once; each late update then
 * advances the clock and samples again until the clip wraps or ends. An index of -1 means nothing
 * is playing, and stopping, disabling and finishing all come down to setting it.
 */
#include "engine/anim/ClipAnimation.h"

#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/tween/ColorAccess.h"

namespace engine {

HL_REGISTER_RECORD(ClipKey) {
    type.field<&ClipKey::time>("time");
    type.field<&ClipKey::value>("value");
}

HL_REGISTER_RECORD(ClipTrack) {
    type.field<&ClipTrack::path>("path");
    type.field<&ClipTrack::property>("property");
    type.field<&ClipTrack::keys>("keys");
}

HL_REGISTER_RECORD(AnimationClip) {
    type.field<&AnimationClip::name>("name");
    type.field<&AnimationClip::length>("length");
    type.field<&AnimationClip::loop>("loop");
    type.field<&AnimationClip::tracks>("tracks");
}

HL_REGISTER_OBJECT(ClipAnimation, Component) {
    type.field<&ClipAnimation::clips>("clips");
    type.field<&ClipAnimation::defaultClip>("defaultClip");
    type.field<&ClipAnimation::playAutomatically>("playAutomatically");
    // The cast picks the overload that takes a name, since play is overloaded.
    type.method<static_cast<bool (ClipAnimation::*)(const std::string&)>(&ClipAnimation::play)>("Play");
    type.method<&ClipAnimation::stop>("Stop");
}

namespace {

// Needs at least one key; sample skips empty tracks for that reason. Keys at 0 s and 2 s with x of
// 0 and 10 give t = 0.25 and x = 2.5 at 0.5 s. Where two keys share a time, the later one wins at
// that instant, which makes a jump.
Vec3 sampleKeys(const std::vector<ClipKey>& keys, float time) {
    if (time <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (time < keys[i].time) {
            const ClipKey& a = keys[i - 1];
            const ClipKey& b = keys[i];
            const float span = b.time - a.time;
            const float t = span > 0.0f ? (time - a.time) / span : 1.0f;
            return a.value + (b.value - a.value) * t;
        }
    }
    return keys.back().value;
}

}  // namespace

const AnimationClip* ClipAnimation::findClip(const std::string& clipName) const {
    for (const AnimationClip& clip : clips)
        if (clip.name == clipName) return &clip;
    return nullptr;
}

float ClipAnimation::clipLength(const std::string& clipName) const {
    const AnimationClip* clip = findClip(clipName);
    return clip ? clip->length : 0.0f;
}

bool ClipAnimation::play(const std::string& clipName) {
    const AnimationClip* clip = findClip(clipName);
    if (!clip) return false;
    // findClip returns a pointer into clips, so the subtraction gives its index, which still holds
    // if the vector reallocates.
    current_ = static_cast<int>(clip - clips.data());
    world().requestFrame();
    time_ = 0.0f;
    sample(*clip, 0.0f);
    return true;
}

void ClipAnimation::stop() { current_ = -1; }

bool ClipAnimation::isPlaying(const std::string& clipName) const {
    // The range check covers clips having shrunk since play stored the index.
    return current_ >= 0 && static_cast<size_t>(current_) < clips.size() && clips[current_].name == clipName;
}

void ClipAnimation::onStart() {
    if (playAutomatically && !defaultClip.empty()) play(defaultClip);
}

// Forgetting the clip means that enabling the component again does not resume it midway.
void ClipAnimation::onDisable() { current_ = -1; }

void ClipAnimation::onLateUpdate() {
    if (current_ < 0) return;
    if (static_cast<size_t>(current_) >= clips.size()) {
        current_ = -1;
        return;
    }
    const AnimationClip& clip = clips[current_];
    world().requestFrame();
    time_ += world().time().deltaTime;
    if (time_ < clip.length) {
        sample(clip, time_);
        return;
    }
    // The remainder carries over, so a 2 s loop reaching 2.1 s goes on from 0.1 s. A looping clip
    // of zero length must not reach fmod, and ends below like a single run.
    if (clip.loop && clip.length > 0.0f) {
        time_ = std::fmod(time_, clip.length);
        sample(clip, time_);
        return;
    }
    // A long frame can step past the end, so the final pose is sampled at exactly the clip's
    // length.
    sample(clip, clip.length);
    current_ = -1;
}

void ClipAnimation::sample(const AnimationClip& clip, float time) {
    for (const ClipTrack& track : clip.tracks) {
        if (track.keys.empty()) continue;
        GameObject* target = track.path.empty() ? &gameObject() : gameObject().find(track.path);
        // A missing child skips its own track; the others still play.
        if (!target) continue;
        const Vec3 value = sampleKeys(track.keys, time);
        switch (track.property) {
            case ClipProperty::LocalPosition: target->transform().localPosition = value; break;
            case ClipProperty::LocalRotation: target->transform().localEulerAngles = value; break;
            case ClipProperty::LocalScale: target->transform().localScale = value; break;
            case ClipProperty::Alpha:
                if (Object* c = ColorAccess::resolveTarget(*target)) {
                    const ColorAccess* access = ColorAccess::find(*c);
                    // Only alpha changes; the colour's other channels are read back and kept.
                    access->set(*c, {}, access->get(*c, {}).withAlpha(value.x));
                }
                break;
        }
    }
}

}  // namespace engine

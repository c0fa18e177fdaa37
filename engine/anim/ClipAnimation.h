#pragma once
// Keyframed clips on an object and its children (positions, angles, scales, alpha), played by
// name. One clip plays at a time; playing another replaces it. The default clip plays when the
// component starts if `playAutomatically` is set. Time is scaled game time.
#include <string>
#include <vector>

#include "engine/core/Vec3.h"
#include "engine/object/Component.h"
#include "engine/reflect/EnumNames.h"

namespace engine {

enum class ClipProperty : uint8_t { LocalPosition, LocalRotation, LocalScale, Alpha };
HL_ENUM(ClipProperty, {"LocalPosition", 0}, {"LocalRotation", 1}, {"LocalScale", 2}, {"Alpha", 3})

struct ClipKey {
    HL_RECORD(ClipKey)
    float time = 0.0f;  // seconds from the clip's start
    Vec3 value;         // alpha uses x
};

struct ClipTrack {
    HL_RECORD(ClipTrack)
    std::string path;   // child path below the animated object ("" = the object itself)
    ClipProperty property = ClipProperty::LocalPosition;
    std::vector<ClipKey> keys;  // in ascending time; values between keys are linear
};

struct AnimationClip {
    HL_RECORD(AnimationClip)
    std::string name;
    float length = 1.0f;  // seconds
    bool loop = false;
    std::vector<ClipTrack> tracks;
};

class ClipAnimation : public Component {
    HL_OBJECT(ClipAnimation)
public:
    std::vector<AnimationClip> clips;
    std::string defaultClip;
    bool playAutomatically = false;

    // False (and nothing changes) when there is no clip of that name.
    bool play(const std::string& clipName);
    bool play() { return play(defaultClip); }
    void stop();  // leaves the animated values where they are
    bool isPlaying() const { return current_ >= 0; }
    bool isPlaying(const std::string& clipName) const;
    bool hasClip(const std::string& clipName) const { return findClip(clipName) != nullptr; }
    const AnimationClip* findClip(const std::string& clipName) const;
    // Length of the named clip in seconds, 0 when there is none.
    float clipLength(const std::string& clipName) const;

    void onStart() override;
    void onLateUpdate() override;
    void onDisable() override;

private:
    void sample(const AnimationClip& clip, float time);
    int current_ = -1;  // index into clips
    float time_ = 0.0f;
};

}  // namespace engine

#pragma once
// A small particle emitter (steam puffs and the like), simulated on scaled time in the frame's
// update so that tests and the command-line tool see the same particles a player would. Each
// particle is drawn as the `sprite` shape with the renderer's material; with `trailEnabled`, a
// streak behind it is drawn with the trail material.
//   play()   starts emitting (and simulating); playing again restarts the duration
//   stop()   stops emitting; live particles finish their lives (stop(true) also clears them)
//   isAlive  playing, or any particle still alive
// Particles are kept in a buffer sized once to maxParticles: a running emitter never allocates.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/render/Renderer.h"

namespace engine {

struct Particle {
    Vec3 position;   // world space
    Vec2 velocity;   // world units per second
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 0.3f;
    Color color = Color::white();
};

class ParticleSystem : public Renderer {
    HL_OBJECT(ParticleSystem)
public:
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5.0f;        // seconds of emission per play when not looping
    float emissionRate = 10.0f;   // particles per second
    float startLifetime = 1.0f;
    float startSpeed = 1.0f;
    float startSize = 0.3f;
    float endSizeFactor = 2.0f;   // size at the end of life, as a factor of the start size
    Color startColor = Color::white();
    Vec2 direction{0.0f, 1.0f};   // local emission direction
    float spreadAngle = 20.0f;    // degrees either side of the direction
    int maxParticles = 64;        // at most kParticleLimit, whatever is written
    static constexpr int kParticleLimit = 4096;
    uint32_t randomSeed = 1;
    std::string sprite = "Disc";
    bool trailEnabled = false;
    float trailLength = 0.25f;    // seconds of movement the streak covers
    std::string trailMaterialName;

    void play();
    void stop(bool clear = false);
    void clear();
    bool isPlaying() const { return playing_; }
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Advances the simulation by `seconds` of scaled time (the frame update calls this).
    void simulate(float seconds);

    // The trail material, with the same shared / instance rules as the main material.
    const MaterialPtr& sharedTrailMaterial();
    void setSharedTrailMaterial(MaterialPtr material);
    const MaterialPtr& trailMaterial();
    void setTrailMaterial(MaterialPtr material);

    void onCreate() override;
    void onUpdate() override;

private:
    void emit();

    std::vector<Particle> particles_;
    Random random_;
    uint32_t appliedSeed_ = 0;  // the seed random_ runs from; a changed randomSeed restarts it
    bool seeded_ = false;
    bool playing_ = false;
    float playTime_ = 0.0f;
    float emitCarry_ = 0.0f;
    MaterialPtr trail_;
    bool trailResolved_ = false;
    bool ownsTrailInstance_ = false;
};

}  // namespace engine

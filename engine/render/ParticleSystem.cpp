/*
 * Emits short-lived particles from the object's transform, and ages and moves them each update.
 * play starts the clock, onUpdate passes the frame time to simulate, and simulate turns the
 * emission rate into whole calls of emit. Stopping ends emission only; live particles run on until
 * they expire or are cleared. The trail material is looked up by name on first use and copied when
 * a private one is requested.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/MaterialLibrary.h"

namespace engine {

// These strings are the names content and event hooks look up, so renaming one breaks whatever
// refers to it.
HL_REGISTER_OBJECT(ParticleSystem, Renderer) {
    type.field<&ParticleSystem::playOnAwake>("playOnAwake");
    type.field<&ParticleSystem::looping>("looping");
    type.field<&ParticleSystem::duration>("duration");
    type.field<&ParticleSystem::emissionRate>("emissionRate");
    type.field<&ParticleSystem::startLifetime>("startLifetime");
    type.field<&ParticleSystem::startSpeed>("startSpeed");
    type.field<&ParticleSystem::startSize>("startSize");
    type.field<&ParticleSystem::endSizeFactor>("endSizeFactor");
    type.field<&ParticleSystem::startColor>("startColor");
    type.field<&ParticleSystem::direction>("direction");
    type.field<&ParticleSystem::spreadAngle>("spreadAngle");
    type.field<&ParticleSystem::maxParticles>("maxParticles");
    type.field<&ParticleSystem::randomSeed>("randomSeed");
    type.field<&ParticleSystem::sprite>("sprite");
    type.field<&ParticleSystem::trailEnabled>("trailEnabled");
    type.field<&ParticleSystem::trailLength>("trailLength");
    type.field<&ParticleSystem::trailMaterialName>("trailMaterialName");
    type.method<&ParticleSystem::play>("Play");
    type.method<&ParticleSystem::clear>("Clear");
}

namespace {

// Clamps before the cast, so a negative maximum means no room instead of a huge unsigned size.
size_t particleRoom(int maxParticles) {
    return static_cast<size_t>(std::clamp(maxParticles, 0, ParticleSystem::kParticleLimit));
}

}  // namespace

void ParticleSystem::onCreate() {
    particles_.reserve(particleRoom(maxParticles));
    if (playOnAwake) play();
}

// Restarts the clock and drops any fractional particle owed, but keeps live particles and the
// random sequence. Reserving here covers a maximum raised since creation.
void ParticleSystem::play() {
    if (particles_.capacity() < particleRoom(maxParticles)) particles_.reserve(particleRoom(maxParticles));
    playing_ = true;
    world().requestFrame();
    playTime_ = 0.0f;
    emitCarry_ = 0.0f;
}

void ParticleSystem::stop(bool clearParticles) {
    playing_ = false;
    if (clearParticles) clear();
}

void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::onUpdate() {
    simulate(world().time().deltaTime);
    // Particles in the air, or more to come: the picture changes next frame too.
    if (playing_ || !particles_.empty()) world().requestFrame();
}

void ParticleSystem::simulate(float seconds) {
    if (seconds <= 0.0f) return;
    // Age and move; dead particles are swapped out (order does not matter for additive puffs).
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += seconds;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, so the moved one is still aged in
            // this step.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.position += Vec3(p.velocity * seconds);
        ++i;
    }
    // Emission follows ageing, so new particles start at age 0 and first move in the next step.
    if (!playing_) return;
    playTime_ += seconds;
    float emitting = seconds;
    if (!looping && playTime_ >= duration) {
        // Only the part of the step inside the duration emits: with duration 1, a step of 0.1 from
        // 0.95 reaches 1.05, leaving 0.05 seconds.
        emitting -= playTime_ - duration;
        playing_ = false;
    }
    emitCarry_ += emissionRate * (emitting > 0.0f ? emitting : 0.0f);
    // Written as a negation so that NaN also returns here. A fraction below 1 stays in the carry
    // for later steps.
    if (!(emitCarry_ >= 1.0f)) return;
    // Whole particles due now, as many as there is room for; what does not fit is not owed later.
    // (Counting a huge carry down one by one would never end: past 2^24 a float minus one is itself.)
    const size_t room = particleRoom(maxParticles) - std::min(particles_.size(), particleRoom(maxParticles));
    const double due = std::floor(static_cast<double>(emitCarry_));
    emitCarry_ -= static_cast<float>(due);
    // An infinite carry minus itself is NaN, which would block emission until the next play.
    if (!std::isfinite(emitCarry_)) emitCarry_ = 0.0f;
    for (size_t n = 0; n < room && static_cast<double>(n) < due; ++n) emit();
}

void ParticleSystem::emit() {
    if (particles_.size() >= particleRoom(maxParticles)) return;
    // Seeds on the first emission and again when randomSeed changes, so play alone continues the
    // sequence.
    if (!seeded_ || appliedSeed_ != randomSeed) {
        random_.setSeed(randomSeed);
        appliedSeed_ = randomSeed;
        seeded_ = true;
    }
    const Vec2 dir = transform().transformDirection(direction.normalized());
    // Degrees to radians. The draws run in the order spread, speed, lifetime; reordering them
    // changes what a given seed produces.
    const float spread = random_.range(-spreadAngle, spreadAngle) * 0.017453292f;
    const float c = std::cos(spread), s = std::sin(spread);
    const Vec2 turned{dir.x * c - dir.y * s, dir.x * s + dir.y * c};
    Particle p;
    p.position = transform().position();
    p.velocity = turned * (startSpeed * random_.range(0.8f, 1.2f));
    p.lifetime = startLifetime * random_.range(0.85f, 1.15f);
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
}

// Looks the name up once, so later edits to trailMaterialName have no effect. After trailMaterial
// has made a copy, this returns that copy.
const MaterialPtr& ParticleSystem::sharedTrailMaterial() {
    if (!trailResolved_) {
        trailResolved_ = true;
        trail_ = world().service<MaterialLibrary>().get(trailMaterialName);
    }
    return trail_;
}

void ParticleSystem::setSharedTrailMaterial(MaterialPtr material) {
    trail_ = material ? std::move(material) : world().service<MaterialLibrary>().defaultMaterial();
    trailResolved_ = true;
    ownsTrailInstance_ = false;
}

// Copies the shared material on the first call, so changes made through the result leave the
// shared one untouched; later calls return the same copy.
const MaterialPtr& ParticleSystem::trailMaterial() {
    if (!ownsTrailInstance_) {
        trail_ = sharedTrailMaterial()->instantiate();
        ownsTrailInstance_ = true;
    }
    return trail_;
}

void ParticleSystem::setTrailMaterial(MaterialPtr material) {
    setSharedTrailMaterial(std::move(material));
    // Set after the shared setter, which resets the flag; trailMaterial then returns this material
    // without copying it.
    ownsTrailInstance_ = true;
}

}  // namespace engine

#pragma once
// A small level for the player's hands: the element registry and the recalculation scheduler,
// a board camera, and a sound registry whose "Click" and "Error" rings can be counted.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "engine/render/Camera.h"
#include "game/beams/AObstacle.h"
#include "game/beams/ModifiableObjectsContainer.h"
#include "game/beams/ObstacleContainer.h"
#include "game/beams/SolidObstacle.h"
#include "game/colour/ColoredObject.h"
#include "game/colour/GameData.h"
#include "game/presentation/audio/audiodata.h"
#include "tests/support/TestWorld.h"

namespace maniptest {

using engine::Vec2;
using engine::Vec3;
using game::AudioDataNamespace::audiodata;

// Every log line of the test, Info included.
class LogLines {
public:
    LogLines() {
        previous_ = engine::Log::setSink([this](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    ~LogLines() { engine::Log::setSink(previous_); }
    int count(std::string_view text) const {
        int n = 0;
        for (const std::string& l : lines) n += l == text;
        return n;
    }
    std::vector<std::string> lines;

private:
    engine::Log::Sink previous_;
};

class Level {
public:
    Level() {
        game::GameData::Reset(&w.world());
        w->install<engine::NullAudioBackend, engine::AudioBackend>(std::make_unique<engine::NullAudioBackend>(w.world()));
        auto& clips = w->service<engine::AudioClipLibrary>();
        for (const char* name : {"Click", "Error"})
            clips.add(engine::AudioClip(name, std::vector<float>(44100, 0.1f), 1, 44100));  // one second

        auto& managers = w->createDetached("Managers");
        obstacles = &managers.AddComponent<game::ObstacleContainer>();
        scheduler = &managers.AddComponent<game::ModifiableObjectsContainer>();
        w->attach(managers);

        auto& source = w->createDetached("EmptySource");
        source.AddComponent<engine::AudioSource>();
        auto& sounds = w->createDetached("Sounds");
        audio = &sounds.AddComponent<audiodata>();
        audio->emptysource = &source;
        for (const char* name : {"Click", "Error"}) {
            game::AudioForObject sound;
            sound.index = name;
            sound.audio.clip = name;
            sound.audio.maxAllowedSources = 8;
            audio->Audios.push_back(sound);
        }
        w->attach(sounds);

        auto& camera = w.make("Camera");
        camera.setTag("MainCamera");
        this->camera = &camera.AddComponent<engine::Camera>();
        w.step(3);  // past the scheduler's first recalculation
    }

    // A wall on the board, drawn by its own object.
    game::SolidObstacle& element(const std::string& name, Vec2 at, bool withColour = false) {
        auto& object = w->createDetached(name);
        object.transform().localPosition = {at.x, at.y, 0.0f};
        auto& wall = object.AddComponent<game::SolidObstacle>();
        wall.myTransform = &object;
        if (withColour) wall.ColorController = &object.AddComponent<game::ColoredObject>();
        w->attach(object);
        return wall;
    }

    // Builds a detached object, lets `setUp` author it, then places it (its creation runs then).
    template <class T>
    T& build(const std::string& name, const std::function<void(T&, engine::GameObject&)>& setUp) {
        auto& object = w->createDetached(name);
        T& component = object.AddComponent<T>();
        setUp(component, object);
        w->attach(object);
        return component;
    }

    // A template object: kept out of the scene, copied by the controllers.
    engine::GameObject& templ(const std::string& name) { return w->createDetached(name); }

    // Copies of a sound sounding now.
    int playing(const std::string& sound) const {
        int n = 0;
        for (const game::AudioForObject& entry : audio->Audios)
            if (entry.index == sound)
                for (const auto& source : entry.audio.sources) n += source && source->isPlaying();
        return n;
    }

    Vec2 screenOf(Vec2 board) const { return camera->worldToScreenPoint({board.x, board.y, 0.0f}); }
    static Vec2 drawn(const game::AObstacle& element) { return element.gameObject().transform().position().xy(); }

    testsupport::TestWorld w;
    game::ObstacleContainer* obstacles = nullptr;
    game::ModifiableObjectsContainer* scheduler = nullptr;
    audiodata* audio = nullptr;
    engine::Camera* camera = nullptr;
};

inline void expectNear(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

}  // namespace maniptest

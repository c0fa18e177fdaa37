#pragma once
// A level's beam machinery built in code: the registries, the pool with segment and marker
// templates, the colour registry and the beam manager, in the order a level scene creates them,
// plus helpers that place elements on the board and step to the end of a recalculation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ShapeRenderer.h"
#include "game/beams/AObstacle.h"
#include "game/beams/Laser.h"
#include "game/beams/LaserCaster.h"
#include "game/beams/LaserKnee.h"
#include "game/beams/LasersManager.h"
#include "game/beams/LasersMath.h"
#include "game/beams/ModifiableObjectsContainer.h"
#include "game/beams/ObstacleContainer.h"
#include "game/beams/PoolingManager.h"
#include "game/beams/SolidObstacle.h"
#include "game/colour/ColoredObject.h"
#include "game/colour/ColoredObjectsContainer.h"
#include "game/colour/GameData.h"
#include "tests/support/TestWorld.h"

namespace boardtest {

using engine::Vec2;
using game::AObstacle;

// Collects warnings and errors for the duration of a test.
class LogCapture {
public:
    LogCapture() {
        previous_ = engine::Log::setSink([this](engine::LogLevel level, std::string_view line) {
            if (level != engine::LogLevel::Info) lines.emplace_back(line);
        });
    }
    ~LogCapture() { engine::Log::setSink(previous_); }
    size_t countContaining(std::string_view text) const {
        size_t n = 0;
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }
    std::vector<std::string> lines;

private:
    engine::Log::Sink previous_;
};

class Board {
public:
    explicit Board(bool withManagers = true) {
        game::GameData::Reset(&w.world());
        if (withManagers) makeManagers();
    }

    void makeManagers() {
        auto& managers = w->createDetached("Managers");
        obstacles = &managers.AddComponent<game::ObstacleContainer>();
        scheduler = &managers.AddComponent<game::ModifiableObjectsContainer>();
        pool = &managers.AddComponent<game::PoolingManager>();
        colours = &managers.AddComponent<game::ColoredObjectsContainer>();
        lasers = &managers.AddComponent<game::LasersManager>();
        lasers->LaserPrefab.reset(&makeSegmentTemplate());
        lasers->LaserKnee.reset(&makeMarkerTemplate("LaserKnee", false));
        lasers->TangibleLaserKnee.reset(&makeMarkerTemplate("TangibleLaserKnee", true));
        w->attach(managers);
    }

    engine::GameObject& makeSegmentTemplate() {
        auto& t = w->createDetached("Laser");
        t.SetActive(false);
        auto& line = t.AddComponent<engine::LineRenderer>();
        line.widthMultiplier = 1.0f;
        auto& colour = t.AddComponent<game::ColoredObject>();
        colour.renderer.emplace_back(&line);
        colour.Colors = palette();
        auto& laser = t.AddComponent<game::Laser>();
        laser.LaserDrawer.reset(&line);
        laser.ColorController.reset(&colour);
        return t;
    }

    // A distinct base colour per colour value, so that a look can be told apart.
    static std::vector<game::ColorScheme> palette() {
        std::vector<game::ColorScheme> table(8);
        for (size_t i = 0; i < table.size(); ++i) table[i].baseColor = {float(i) / 8.0f, 1.0f - float(i) / 8.0f, 0.5f, 1.0f};
        return table;
    }

    engine::GameObject& makeMarkerTemplate(const std::string& name, bool tangible) {
        auto& t = w->createDetached(name);
        t.SetActive(false);
        auto& colour = t.AddComponent<game::ColoredObject>();
        if (tangible) {
            auto& knee = t.AddComponent<game::LaserKnee>();
            knee.myTransform.reset(&t);
            knee.ColorController.reset(&colour);
        }
        return t;
    }

    // Places an element of type T with a colourable whose default colour is `colour`; `setup`
    // sets further fields before the element is created.
    template <class T, class Setup>
    T& place(const std::string& name, Vec2 position, Vec2 rotation, int16_t colour, Setup&& setup) {
        auto& object = w->createDetached(name);
        object.transform().localPosition = {position.x, position.y, 0.0f};
        auto& colourable = object.AddComponent<game::ColoredObject>();
        colourable.defaultColor = colour;
        auto& element = object.AddComponent<T>();
        element.myTransform.reset(&object);
        element.Rotation = rotation;
        element.ColorController.reset(&colourable);
        setup(element);
        w->attach(object);
        return element;
    }
    template <class T>
    T& place(const std::string& name, Vec2 position, Vec2 rotation = {}, int16_t colour = 6) {
        return place<T>(name, position, rotation, colour, [](T&) {});
    }

    game::LaserCaster& caster(const std::string& name, Vec2 position, Vec2 facing, int16_t colour, float radius = 0.25f) {
        return place<game::LaserCaster>(name, position, facing, colour, [&](game::LaserCaster& c) { c.Radius = radius; });
    }
    game::SolidObstacle& wall(const std::string& name, Vec2 position, float radius = 0.3f) {
        return place<game::SolidObstacle>(name, position, {1, 0}, 6, [&](game::SolidObstacle& s) {
            s.Radius = radius;
            s.NormalRadius = radius;
            s.DiagonalRadius = radius;
        });
    }

    static int16_t colourOf(AObstacle& element) { return element.ColorController->currentColor(); }
    static int16_t colourOf(game::Laser& segment) { return segment.ColorController->currentColor(); }

    // Frames from the creation of the managers to the first finished picture on a board with
    // `prisms` prisms: the scheduler waits two frames, then release, P + 1 rehearsals, final.
    void stepToFirstPicture(int prisms = 0) { w.step(prisms + 5); }
    // After a change request: the scheduler's frame, release, P + 1 rehearsals and the final pass.
    void stepAfterRequest(int prisms = 0) { w.step(prisms + 3); }

    std::vector<game::Laser*> segments() const { return lasers->currentLasers(); }
    // The picture's segments as (from, to) pairs, rounded to hundredths for comparison.
    static Vec2 start(const game::Laser& s) { return s.LaserDrawer->getPosition(0).xy(); }
    static Vec2 end(const game::Laser& s) {
        return s.LaserDrawer->getPosition(s.LaserDrawer->positionCount() - 1).xy();
    }
    game::Laser* segmentFrom(Vec2 from) const {
        for (game::Laser* s : segments())
            if (game::LasersMath::areEqual(start(*s), from)) return s;
        return nullptr;
    }
    std::vector<engine::GameObject*> markersAt(Vec2 p) const {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* m : lasers->currentMarkers())
            if (game::LasersMath::areEqual(m->transform().position().xy(), p)) out.push_back(m);
        return out;
    }

    testsupport::TestWorld w;
    game::ObstacleContainer* obstacles = nullptr;
    game::ModifiableObjectsContainer* scheduler = nullptr;
    game::PoolingManager* pool = nullptr;
    game::ColoredObjectsContainer* colours = nullptr;
    game::LasersManager* lasers = nullptr;
};

}  // namespace boardtest

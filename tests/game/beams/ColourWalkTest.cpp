// The colour walk that does only the arrivals whose work is seen (ColourWalk) leaves every
// colour, every prism's split and the world's random sequence exactly as the walk that visits
// an element at every arrival did. Random boards of casters, mirrors, prisms, walls, lamps,
// black holes and steam are cast, then coloured both ways from the same start.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "game/beams/BlackHole.h"
#include "game/beams/BlackHolePoint.h"
#include "game/beams/ColourWalk.h"
#include "game/beams/Lamp.h"
#include "game/beams/Mirror.h"
#include "game/beams/Prism.h"
#include "game/beams/SteamMachine.h"
#include "game/beams/SteamObstacle.h"
#include "game/colour/ColoredLaserReceiver.h"
#include "game/colour/ColoredPrism.h"
#include "game/colour/ColoredSteam.h"
#include "tests/game/beams/BoardFixture.h"

namespace {

using boardtest::Vec2;
using game::AColorableObject;
using game::AObstacle;
using game::LasersManager;

// The walk as every recalculation did it before ColourWalk: from an element, recalculate it
// from all its incoming beams, colour each outgoing beam and go on into its end, at every
// arrival, up to 16 elements deep.
struct FullWalk {
    // Arrivals counted since the last reset. The test sets it to zero before each caster of each
    // walk, so the limit applies to one caster's walk and not to the whole board.
    int visits = 0;
    void from(AObstacle& obst, int depth) {
        // Once the count passes the limit it stays there, so the calls still pending return at
        // once and the recursion unwinds without colouring any further element.
        if (++visits > LasersManager::kMaxColourVisits) return;
        const bool isCaster = obst.isCasterElement();
        auto* steam = obst.isSteamElement() ? static_cast<game::SteamObstacle*>(&obst) : nullptr;
        AColorableObject* colour = obst.ColorController.get();
        // A caster keeps the colour it has; any other element with a colourable is recalculated
        // before its beams are coloured, since they take the result.
        if (!isCaster && colour) colour->CalculateColor(obst.incomingLasers());
        auto& outgoing = obst.outcomingLasers();
        for (size_t i = 0; i < outgoing.size(); ++i) {
            game::Laser* segment = outgoing[i].get();
            if (!segment) continue;
            if (AColorableObject* segmentColour = segment->ColorController.get()) {
                // A beam with which steam feeds its machine carries the colour arriving along that
                // direction, not the cloud's own current colour.
                if (steam && steam->feedsItsMachine(*segment)) segmentColour->currentColor(steam->colourArriving(segment->Direction));
                else if (colour) segmentColour->currentColor(colour->currentColor());
            }
            AObstacle* destination = segment->destination.get();
            // The beam is already coloured when the depth is tested. With a limit of K, an element
            // at depth K still enters its destination at K + 1, which is recalculated and colours
            // its beams, but goes no further.
            if (depth > LasersManager::kMaxColorDepth || !destination) continue;
            if (destination->isCasterElement()) continue;
            AColorableObject* destinationColour = destination->ColorController.get();
            if (destinationColour && destinationColour->isAcceptableVector(segment->Direction)) from(*destination, depth + 1);
        }
    }
};

// One walk, plus one per steam machine, capped at kMaxColourWalks. No machines give 1 walk; three
// give 4 if the cap allows it.
int walks() {
    return 1 + static_cast<int>(std::min<size_t>(LasersManager::SteamMachines->size(), LasersManager::kMaxColourWalks - 1));
}

// Everything a colour walk may write: each colourable's colour (a prism's tilt too), by object.
struct Colours {
    // Keyed by address, so two snapshots can only be compared when both were read from the same
    // board.
    std::map<const AColorableObject*, std::pair<int16_t, int16_t>> values;
    // The number the world's generator would give next. It differs if one walk drew more or fewer
    // numbers than the other.
    uint64_t nextRandom = 0;
    bool operator==(const Colours&) const = default;
};

// A walled board filled from a seed, whose colours can be read and written back as a whole. The
// layout has a generator of its own, so reseeding the world's generator does not affect it. The
// same seed repeats a board within one build, but the standard library's distribution and the
// order in which call arguments are evaluated may differ elsewhere.
class RandomBoard {
public:
    RandomBoard(uint32_t seed) : random_(seed) {
        board.w->setFastMode(true);
        // The frame lies just outside the cells freeCell() hands out, which reach 3 across and 5.5
        // up. Walls of radius 0.5 placed every 0.5 overlap, leaving no gap for a beam.
        for (float x = -3.5f; x <= 3.51f; x += 0.5f) {
            board.wall("wall", {x, 6.0f}, 0.5f);
            board.wall("wall", {x, -6.0f}, 0.5f);
        }
        for (float y = -5.5f; y <= 5.51f; y += 0.5f) {
            board.wall("wall", {-3.5f, y}, 0.5f);
            board.wall("wall", {3.5f, y}, 0.5f);
        }
        // This counts draws, not objects: a hole adds up to four points, and a hole or steam
        // machine drawn too near the frame adds nothing.
        const int elements = pick(6, 24);
        for (int k = 0; k < elements; ++k) placeOne(k);
    }

    // Casts the picture in fast mode (coloured by ColourWalk where it can plan).
    void cast() {
        // The request comes first and is then carried out on the spot, because the test never
        // steps frames on this board.
        board.scheduler->RecalculateAll();
        board.scheduler->RecalculateNow();
    }

    std::vector<AColorableObject*> colourables() {
        std::set<AColorableObject*> found;
        for (const auto& root : board.w->roots()) collect(*root, found);
        return {found.begin(), found.end()};
    }

    Colours read() {
        Colours c;
        for (AColorableObject* colour : colourables()) {
            int16_t tilt = 0;
            if (auto* prism = dynamic_cast<game::ColoredPrism*>(colour)) tilt = prism->currentTilt;
            c.values[colour] = {valueOf(*colour), tilt};
        }
        // Drawing from a copy leaves the world's generator where it was, so taking a snapshot does
        // not disturb the sequence being compared.
        engine::Random copy = board.w->random();
        c.nextRandom = copy.nextBits();
        return c;
    }
    // Writes colours back without passing them on or drawing.
    void write(const Colours& c) {
        // Only colours and tilts are restored. The random state is not, so the caller must set the
        // seed again as well.
        for (const auto& [colour, value] : c.values) {
            auto* object = const_cast<AColorableObject*>(colour);
            if (auto* o = dynamic_cast<game::ColoredObject*>(object)) o->currentColorValue = value.first;
            if (auto* p = dynamic_cast<game::ColoredPrism*>(object)) {
                p->currentColorValue = value.first;
                p->currentTilt = value.second;
            }
            if (auto* r = dynamic_cast<game::ColoredLaserReceiver*>(object)) r->currentColorValue = value.first;
            if (auto* s = dynamic_cast<game::ColoredSteam*>(object)) s->currentColorValue = value.first;
        }
    }

    boardtest::Board board;

private:
    // For these three types the stored field is read, the same one write() sets, so a value
    // written is the value read back.
    static int16_t valueOf(AColorableObject& colour) {
        if (auto* p = dynamic_cast<game::ColoredPrism*>(&colour)) return p->currentColorValue;
        if (auto* s = dynamic_cast<game::ColoredSteam*>(&colour)) return s->currentColorValue;
        if (auto* r = dynamic_cast<game::ColoredLaserReceiver*>(&colour)) return r->currentColorValue;
        return colour.currentColor();
    }
    static void collect(engine::GameObject& object, std::set<AColorableObject*>& out) {
        for (const auto& component : object.components())
            if (auto* colour = dynamic_cast<AColorableObject*>(component.get())) out.insert(colour);
        for (const auto& child : object.children()) collect(*child, out);
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    Vec2 direction() {
        static const Vec2 kDirections[] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
        return kDirections[pick(0, 7)];
    }
    // Draws until a cell is unused. There are 13 x 23 = 299 cells and at most 24 elements taking
    // up to five each, so a free one is always left. Keys are doubled coordinates, which makes
    // them whole: (-1.5, 2) becomes (-3, 4).
    Vec2 freeCell() {
        for (;;) {
            const Vec2 cell{static_cast<float>(pick(-6, 6)) * 0.5f, static_cast<float>(pick(-11, 11)) * 0.5f};
            const auto key = std::make_pair(static_cast<int>(cell.x * 2), static_cast<int>(cell.y * 2));
            if (used_.insert(key).second) return cell;
        }
    }
    int16_t hue() { return static_cast<int16_t>(pick(0, 6)); }  // 6: no colour

    void placeOne(int k) {
        const std::string name = "e" + std::to_string(k);
        // Out of ten draws, three give casters, two mirrors, two prisms, and one each a lamp, a
        // hole and a steam machine.
        switch (pick(0, 9)) {
            case 0:
            case 1:
            case 2: board.caster(name, freeCell(), direction(), static_cast<int16_t>(pick(0, 5))); break;
            case 3:
            case 4: board.place<game::Mirror>(name, freeCell(), direction(), hue()); break;
            case 5:
            case 6: prism(name, freeCell()); break;
            case 7: lamp(name, freeCell()); break;
            case 8: hole(name, freeCell()); break;
            default: steam(name, freeCell()); break;
        }
    }
    // Built by hand because place() would add a plain ColoredObject. The prism and its colourable
    // refer to each other, and both links are set before the object is attached.
    void prism(const std::string& name, Vec2 at) {
        auto& object = board.w->createDetached(name);
        object.transform().localPosition = {at.x, at.y, 0};
        auto& c = object.AddComponent<game::ColoredPrism>();
        c.defaultColor = hue();
        auto& p = object.AddComponent<game::Prism>();
        p.myTransform.reset(&object);
        p.Rotation = direction();
        p.Radius = 0.3f;
        p.ColorController.reset(&c);
        c.ObstacleController.reset(&p);
        board.w->attach(object);
    }
    void lamp(const std::string& name, Vec2 at) {
        auto& object = board.w->createDetached(name);
        object.transform().localPosition = {at.x, at.y, 0};
        auto& r = object.AddComponent<game::ColoredLaserReceiver>();
        r.requiredColor = static_cast<int16_t>(pick(0, 5));
        auto& l = object.AddComponent<game::Lamp>();
        l.myTransform.reset(&object);
        l.Rotation = {1, 0};
        l.Radius = l.NormalRadius = l.DiagonalRadius = 0.3f;
        l.ColorController.reset(&r);
        board.w->attach(object);
    }
    // A hole whose four points share its colourable: each point's arrival colours it.
    void hole(const std::string& name, Vec2 at) {
        // The points lie one unit away, so a centre within 2 and 4.5 keeps them within 3 and 5.5,
        // inside the frame.
        if (std::abs(at.x) > 2.0f || std::abs(at.y) > 4.5f) return;
        auto& centre = board.place<game::BlackHole>(name, at, {}, hue(), [](game::BlackHole& h) { h.Radius = 0.3f; });
        for (Vec2 d : {Vec2{-1, 0}, Vec2{1, 0}, Vec2{0, 1}, Vec2{0, -1}}) {
            const Vec2 cell = at + d;
            // A point whose cell is taken is left out, so a hole may have fewer than four.
            if (!used_.insert({static_cast<int>(cell.x * 2), static_cast<int>(cell.y * 2)}).second) continue;
            auto& point = board.place<game::BlackHolePoint>(name + "p", cell, {}, 6);
            point.center.reset(&centre);
            // Replaces the colourable place() gave the point. That one stays on the object and
            // still appears in the snapshots.
            point.ColorController = centre.ColorController;
            point.step = 0.1f;
        }
    }
    // A machine with its steam one cell before it: steam shows the machine's colour.
    void steam(const std::string& name, Vec2 at) {
        const Vec2 facing = direction();
        const Vec2 cloudAt = at + facing;
        // The bounds are tested before the cell is claimed, so a cloud outside them takes none. A
        // machine at (3, 0) facing (1, 0) would need a cloud at x = 4, so neither is placed.
        if (std::abs(cloudAt.x) > 3.0f || std::abs(cloudAt.y) > 5.5f ||
            !used_.insert({static_cast<int>(cloudAt.x * 2), static_cast<int>(cloudAt.y * 2)}).second)
            return;
        auto& machine = board.place<game::SteamMachine>(name, at, facing, hue());
        auto& object = board.w->createDetached(name + "steam");
        object.transform().localPosition = {cloudAt.x, cloudAt.y, 0};
        auto& cloud = object.AddComponent<game::SteamObstacle>();
        cloud.myTransform.reset(&object);
        auto& colour = object.AddComponent<game::ColoredSteam>();
        colour.parent = machine.ColorController;
        cloud.ColorController.reset(&colour);
        machine.steam.reset(&cloud);
        board.w->attach(object);
    }

    std::mt19937 random_;
    std::set<std::pair<int, int>> used_;
};

TEST(ColourWalkTest, RandomBoardsComeOutAsTheFullWalkLeavesThem) {
    engine::Log::setQuiet(true);
    int planned = 0, boards = 0;
    size_t arrivals = 0, done = 0;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("board " + std::to_string(seed));
        RandomBoard b(seed);
        b.cast();
        ++boards;
        // The same start for both walks, scrambled: an arrival left out whose work is read
        // would show as a colour the full walk does not leave.
        Colours scrambled = b.read();
        std::mt19937 scramble(seed);
        for (auto& [colour, value] : scrambled.values)
            value = {static_cast<int16_t>(scramble() % 7), static_cast<int16_t>(scramble() % 2 ? 1 : -1)};
        b.write(scrambled);
        b.board.w->random().setSeed(seed);
        // Read back rather than reusing the scrambled values, because write() ignores the tilt of
        // anything but a prism: a mirror given (4, -1) reads as (4, 0). The snapshot also takes in
        // the fresh seed.
        const Colours start = b.read();

        FullWalk full;
        const std::vector<game::LaserCaster*>& casters = LasersManager::laserCasters;
        for (int walk = 0; walk < walks(); ++walk)
            for (game::LaserCaster* caster : casters) {
                full.visits = 0;
                if (caster->isActive && !caster->isDisabled()) full.from(*caster, 0);
            }
        const Colours byFullWalk = b.read();

        b.write(start);
        b.board.w->random().setSeed(seed);
        // Both walks must begin from identical colours and random state, or a later difference
        // would say nothing about the plan.
        ASSERT_EQ(b.read(), start);
        game::ColourWalk walk;
        // The plan gets the same casters, walk count and limits as the full walk. A board it
        // declines is skipped and not counted as planned.
        if (!walk.plan(casters, walks(), LasersManager::kMaxColorDepth, LasersManager::kMaxColourVisits)) continue;
        ++planned;
        arrivals += walk.arrivalCount();
        done += walk.doneCount();
        walk.run(b.board.w->random());
        const Colours byPlan = b.read();
        ASSERT_EQ(byPlan.values.size(), byFullWalk.values.size());
        for (const auto& [colour, value] : byFullWalk.values)
            EXPECT_EQ(byPlan.values.at(colour), value) << colour->gameObject().path();
        EXPECT_EQ(byPlan.nextRandom, byFullWalk.nextRandom) << "the random sequence after the walk";
    }
    // The comparison means something only if most boards are planned, and the plan saves work.
    EXPECT_GT(planned, boards * 9 / 10);
    // Summed over all planned boards, so a single board where nothing could be left out does not
    // fail the test.
    EXPECT_LT(done, arrivals);
}

}  // namespace

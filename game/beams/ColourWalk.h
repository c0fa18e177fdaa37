#pragma once
// Colours the final picture of a recalculation, visiting an element only where a visit changes
// what is left at the end.
//
// The beam manager's colour walk (LasersManager::DeepCalculateColors) goes from every caster down
// every beam, up to 16 elements deep, and recalculates an element at every arrival: on a dense
// board that is thousands of visits for a few dozen elements, and most visits are overwritten by
// a later visit of the same element before anything reads them. This plan lists the walk's
// arrivals without doing them, then marks, from the end backwards, the arrivals whose work is
// seen: each element's last arrival (its colour and its beams' colours are what is left), and,
// for every marked arrival, the latest earlier arrival of each element whose colour it reads
// (the origin of each beam it takes in; the machine behind steam; a caster's own colourable).
// Only the marked arrivals are done, in the walk's order, and the random numbers that the
// arrivals left out would have drawn (a prism draws the side of its split at every arrival) are
// drawn in their place: every colour, every prism's split and the world's random sequence come
// out as the full walk leaves them.
//
// A board whose colourables hand their colour to another element's or beam's colourable, or
// where a caster's walk passes the walk's limit of visits, is left to the full walk (plan() is
// false).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/beams/AObstacle.h"
#include "game/beams/Laser.h"
#include "game/beams/SteamObstacle.h"
#include "game/colour/AColorableObject.h"

namespace engine {
class Random;
}

namespace game {

class LaserCaster;

class ColourWalk {
public:
    // The walk from each active caster of `casters`, in order, `walks` times over; elements met
    // deeper than `maxDepth` colour their beams but are not gone beyond, and a caster's walk
    // stops after `maxVisits` arrivals.
    bool plan(const std::vector<LaserCaster*>& casters, int walks, int maxDepth, int maxVisits);
    // Does the marked arrivals, drawing from `random` what the full walk draws.
    void run(engine::Random& random);

    // Arrivals of the full walk, and of those the ones the last plan does.
    size_t arrivalCount() const { return arrivals_.size(); }
    size_t doneCount() const { return done_; }

    // One arrival of the walk at `element`: its colour from its incoming beams (casters keep
    // theirs), then the colour of each beam leaving it. `onLeaving(segment)` follows each beam's
    // colouring (the full walk goes on into its end there).
    template <class OnLeaving>
    static void visit(AObstacle& element, OnLeaving onLeaving);

private:
    static constexpr uint32_t kNone = 0xffffffffu;
    struct Node {
        AObstacle* element = nullptr;
        AColorableObject* colour = nullptr;
        uint32_t firstChild = 0, childCount = 0;  // into children_
        uint32_t firstRead = 0, readCount = 0;    // into reads_: lists of the beams it takes in
        // Its list of outgoing beams (lists_): elements that share one (a black hole's points)
        // each colour all of its beams at their arrivals.
        uint32_t list = 0;
        uint32_t readsShared = kNone;   // a colourable it reads before colouring itself (shared_)
        uint32_t writesShared = kNone;  // the one of those that is its own
        bool caster = false;
        bool drawsSelf = false;
        // Backwards through the arrivals: whether a later arrival has been met.
        bool metLater = false;
    };
    struct Arrival {
        uint32_t node = 0;
        bool done = false;
    };

    uint32_t slotOf(AObstacle& element);
    uint32_t sharedSlot(AColorableObject* colour);
    uint32_t listSlot(const void* list);
    bool list(uint32_t node, int depth, int maxDepth, int maxVisits, int& visits);
    bool handsColourOn(AColorableObject& colour, int depth) const;

    std::vector<Node> nodes_;
    std::vector<uint32_t> children_;
    std::vector<uint32_t> reads_;
    std::vector<uint32_t> roots_;
    std::vector<AColorableObject*> shared_;
    std::vector<const void*> lists_;
    // Backwards through the arrivals: whether a done later arrival reads what the next arrival
    // back of a writer of this colourable, or of this list's beams, leaves.
    std::vector<bool> sharedWanted_;
    std::vector<bool> listWanted_;
    std::vector<Arrival> arrivals_;
    size_t done_ = 0;
    uint32_t stamp_ = 0;
};

template <class OnLeaving>
void ColourWalk::visit(AObstacle& element, OnLeaving onLeaving) {
    const bool isCaster = element.isCasterElement();
    auto* steam = element.isSteamElement() ? static_cast<SteamObstacle*>(&element) : nullptr;
    AColorableObject* colour = element.ColorController.get();
    if (!isCaster && colour) colour->CalculateColor(element.incomingLasers());
    // An index wide enough for any number of segments: a narrow counter would wrap and loop.
    auto& outgoing = element.outcomingLasers();
    for (size_t i = 0; i < outgoing.size(); ++i) {
        Laser* segment = outgoing[i].get();
        if (!segment) continue;
        if (AColorableObject* segmentColour = segment->ColorController.get()) {
            if (steam && steam->feedsItsMachine(*segment)) segmentColour->currentColor(steam->colourArriving(segment->Direction));
            else if (colour) segmentColour->currentColor(colour->currentColor());
        }
        onLeaving(*segment);
    }
}

}  // namespace game

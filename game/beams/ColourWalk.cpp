#include "game/beams/ColourWalk.h"

#include <atomic>

#include "engine/core/Random.h"
#include "game/beams/LaserCaster.h"

namespace game {
namespace {

// Plans of several worlds may run side by side; each plan marks the objects it meets with a
// stamp of its own.
std::atomic<uint32_t> nextStamp{0};

// The chain of colourables one colourable hands its colour to is never this long on a board
// that can be planned.
constexpr int kMaxHandOnDepth = 8;

}  // namespace

uint32_t ColourWalk::slotOf(AObstacle& element) {
    if (element.colourWalkStamp_ == stamp_) return element.colourWalkSlot_;
    element.colourWalkStamp_ = stamp_;
    element.colourWalkSlot_ = static_cast<uint32_t>(nodes_.size());
    Node node;
    node.element = &element;
    node.colour = element.ColorController.get();
    node.caster = element.isCasterElement();
    node.drawsSelf = !node.caster && node.colour && node.colour->drawsWhenColoured();
    nodes_.push_back(node);
    return element.colourWalkSlot_;
}

uint32_t ColourWalk::sharedSlot(AColorableObject* colour) {
    for (uint32_t k = 0; k < shared_.size(); ++k)
        if (shared_[k] == colour) return k;
    shared_.push_back(colour);
    return static_cast<uint32_t>(shared_.size() - 1);
}

uint32_t ColourWalk::listSlot(const void* list) {
    for (uint32_t k = 0; k < lists_.size(); ++k)
        if (lists_[k] == list) return k;
    lists_.push_back(list);
    return static_cast<uint32_t>(lists_.size() - 1);
}

// The arrivals of one walk from `node`, in the full walk's order; false past the visit limit.
bool ColourWalk::list(uint32_t node, int depth, int maxDepth, int maxVisits, int& visits) {
    if (++visits > maxVisits) return false;
    arrivals_.push_back({node, false});
    if (depth > maxDepth) return true;
    const uint32_t first = nodes_[node].firstChild, count = nodes_[node].childCount;
    for (uint32_t k = 0; k < count; ++k)
        if (!list(children_[first + k], depth + 1, maxDepth, maxVisits, visits)) return false;
    return true;
}

// Whether taking a colour passes it on to an element's or a beam's colourable, or to one that
// draws: the order of such writes is the full walk's alone.
bool ColourWalk::handsColourOn(AColorableObject& colour, int depth) const {
    if (depth > kMaxHandOnDepth) return true;
    for (const auto& ref : colour.associatedObjects) {
        AColorableObject* entry = ref.get();
        if (!entry) continue;
        if (entry->colourWalkStamp_ == stamp_ || entry->drawsWhenColoured()) return true;
        if (handsColourOn(*entry, depth + 1)) return true;
    }
    return false;
}

bool ColourWalk::plan(const std::vector<LaserCaster*>& casters, int walks, int maxDepth, int maxVisits) {
    nodes_.clear();
    children_.clear();
    reads_.clear();
    roots_.clear();
    shared_.clear();
    lists_.clear();
    arrivals_.clear();
    done_ = 0;
    stamp_ = ++nextStamp;
    if (stamp_ == 0) stamp_ = ++nextStamp;
    for (size_t i = 0; i < casters.size(); ++i) {
        LaserCaster* caster = casters[i];
        if (caster->isActive && !caster->isDisabled()) roots_.push_back(slotOf(*caster));
    }
    // Every element the walk reaches, and the elements it goes on into from each: the end of a
    // beam that is no caster and takes in light arriving the beam's way.
    for (uint32_t index = 0; index < nodes_.size(); ++index) {
        nodes_[index].firstChild = static_cast<uint32_t>(children_.size());
        for (const auto& ref : nodes_[index].element->outcomingLasers()) {
            Laser* segment = ref.get();
            if (!segment) continue;
            AObstacle* destination = segment->destination.get();
            if (!destination || destination->isCasterElement()) continue;
            AColorableObject* destinationColour = destination->ColorController.get();
            if (!destinationColour || !destinationColour->isAcceptableVector(segment->Direction)) continue;
            const uint32_t child = slotOf(*destination);
            children_.push_back(child);
        }
        nodes_[index].childCount = static_cast<uint32_t>(children_.size()) - nodes_[index].firstChild;
    }
    // What each element reads: the beams it takes in, written by the arrivals at their origins,
    // and a colourable it does not work out itself (a caster's own; the machine's behind steam),
    // written by the arrivals at every element it colours.
    for (Node& node : nodes_) node.list = listSlot(&node.element->outcomingLasers());
    for (Node& node : nodes_) {
        node.firstRead = static_cast<uint32_t>(reads_.size());
        for (const auto& ref : node.element->incomingLasers()) {
            Laser* segment = ref.get();
            AObstacle* origin = segment ? segment->origin.get() : nullptr;
            if (origin && origin->colourWalkStamp_ == stamp_) reads_.push_back(nodes_[origin->colourWalkSlot_].list);
        }
        node.readCount = static_cast<uint32_t>(reads_.size()) - node.firstRead;
        AColorableObject* read = node.caster ? node.colour : node.colour ? node.colour->showsColourOf() : nullptr;
        if (read) {
            // Reading a prism's colour turns its split.
            if (read->drawsWhenColoured()) return false;
            node.readsShared = sharedSlot(read);
        }
    }
    for (Node& node : nodes_)
        if (!node.caster && node.colour)
            for (uint32_t k = 0; k < shared_.size(); ++k)
                if (shared_[k] == node.colour) node.writesShared = k;

    // Colourables the walk writes: the elements' and their beams'. None may take another's
    // colour on.
    for (const Node& node : nodes_)
        if (node.colour) {
            node.colour->colourWalkStamp_ = stamp_;
            node.colour->colourWalkWriter_ = kNone;
        }
    for (uint32_t index = 0; index < nodes_.size(); ++index)
        for (const auto& ref : nodes_[index].element->outcomingLasers())
            if (Laser* segment = ref.get())
                if (AColorableObject* colour = segment->ColorController.get()) {
                    // A beam is coloured by the elements of its origin's list alone, with a
                    // colourable of its own that does not draw.
                    AObstacle* origin = segment->origin.get();
                    const uint32_t list = nodes_[index].list;
                    if (!origin || origin->colourWalkStamp_ != stamp_ || nodes_[origin->colourWalkSlot_].list != list ||
                        colour->drawsWhenColoured())
                        return false;
                    if (colour->colourWalkStamp_ == stamp_ && colour->colourWalkWriter_ != list) return false;
                    colour->colourWalkStamp_ = stamp_;
                    colour->colourWalkWriter_ = list;
                }
    for (const Node& node : nodes_) {
        if (node.colour && handsColourOn(*node.colour, 0)) return false;
        for (const auto& ref : node.element->outcomingLasers())
            if (Laser* segment = ref.get())
                if (AColorableObject* colour = segment->ColorController.get())
                    if (handsColourOn(*colour, 0)) return false;
    }

    for (int walk = 0; walk < walks; ++walk)
        for (uint32_t root : roots_) {
            int visits = 0;
            if (!list(root, 0, maxDepth, maxVisits, visits)) return false;
        }

    // Backwards: an arrival is done when it is its element's last, or when a done arrival after
    // it reads what it leaves.
    sharedWanted_.assign(shared_.size(), false);
    listWanted_.assign(lists_.size(), false);
    for (size_t k = arrivals_.size(); k-- > 0;) {
        Arrival& arrival = arrivals_[k];
        Node& node = nodes_[arrival.node];
        bool done = !node.metLater || listWanted_[node.list];
        if (node.writesShared != kNone && sharedWanted_[node.writesShared]) {
            done = true;
            sharedWanted_[node.writesShared] = false;
        }
        node.metLater = true;
        listWanted_[node.list] = false;
        if (!done) continue;
        arrival.done = true;
        ++done_;
        for (uint32_t r = 0; r < node.readCount; ++r) listWanted_[reads_[node.firstRead + r]] = true;
        if (node.readsShared != kNone) sharedWanted_[node.readsShared] = true;
    }
    return true;
}

void ColourWalk::run(engine::Random& random) {
    size_t owed = 0;
    for (const Arrival& arrival : arrivals_) {
        const Node& node = nodes_[arrival.node];
        if (!arrival.done) {
            if (node.drawsSelf) ++owed;
            continue;
        }
        for (; owed > 0; --owed) random.range(0, 2);
        visit(*node.element, [](Laser&) {});
    }
    for (; owed > 0; --owed) random.range(0, 2);
}

}  // namespace game

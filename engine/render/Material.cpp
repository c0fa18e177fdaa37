/*
 * Stores material properties as short name/value lists and stamps a fresh version at each change.
 * The setters go through setIn and then nextVersion, while the getters use findIn and fall back
 * when a name is missing. instantiate relies on the copy constructor for a separate version.
 */
#include "engine/render/Material.h"

#include <atomic>

namespace engine {

namespace {
template <class T>
const T* findIn(const std::vector<std::pair<std::string, T>>& list, std::string_view key) {
    for (const auto& entry : list)
        if (entry.first == key) return &entry.second;
    return nullptr;
}
// Overwrites an existing key or appends a new one, so a key appears once per list and keeps its
// first position.
template <class T>
void setIn(std::vector<std::pair<std::string, T>>& list, std::string_view key, T value) {
    for (auto& entry : list)
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    list.emplace_back(std::string(key), value);
}
constexpr std::string_view kInstanceSuffix = " (Instance)";

std::atomic<uint64_t> versions{1};
}  // namespace

// Versions are handed to each thread in blocks, so that worlds on several threads do not share
// one counter at every property change.
uint64_t Material::nextVersion() {
    constexpr uint64_t kBlock = uint64_t{1} << 16;
    thread_local uint64_t next = 0, end = 0;
    // Both start at 0, so a thread's first call takes a block: the first gets 1 to 65536, the next
    // starts at 65537. Relaxed order is enough because only uniqueness matters.
    if (next == end) {
        next = versions.fetch_add(kBlock, std::memory_order_relaxed);
        end = next + kBlock;
    }
    return next++;
}

std::shared_ptr<Material> Material::instantiate() const {
    auto copy = std::make_shared<Material>(*this);
    // The size test keeps the substr offset from wrapping on short names. "Beam" becomes "Beam
    // (Instance)", and instantiating that copy leaves the name alone.
    const bool already = copy->name.size() >= kInstanceSuffix.size() &&
                         std::string_view(copy->name).substr(copy->name.size() - kInstanceSuffix.size()) == kInstanceSuffix;
    if (!already) copy->name += kInstanceSuffix;
    copy->instance_ = true;
    return copy;
}

void Material::setColor(std::string_view property, Color value) {
    setIn(colors_, property, value);
    version_ = nextVersion();
}
Color Material::getColor(std::string_view property, Color fallback) const {
    const Color* c = findIn(colors_, property);
    return c ? *c : fallback;
}
bool Material::hasColor(std::string_view property) const { return findIn(colors_, property) != nullptr; }
void Material::setFloat(std::string_view property, float value) {
    setIn(floats_, property, value);
    version_ = nextVersion();
}
float Material::getFloat(std::string_view property, float fallback) const {
    const float* f = findIn(floats_, property);
    return f ? *f : fallback;
}
bool Material::hasFloat(std::string_view property) const { return findIn(floats_, property) != nullptr; }

}  // namespace engine

#pragma once
// Full-screen advertisements: interstitial and rewarded. A caller makes one unit per kind and
// unit id, subscribes to its events, loads it with a request, asks whether it is ready and shows
// it. Events are raised on the world's main loop (in a service step), never from another thread:
//   opened        the advertisement covers the screen
//   rewardEarned  a rewarded advertisement was watched to its end (before closed)
//   closed        the advertisement is gone
//   failed        a load or a show did not happen; the argument is the reason as text
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/object/WorldService.h"
#include "engine/reflect/Event.h"

namespace engine {

enum class AdKind : uint8_t { Interstitial, Rewarded };

// Names a unit made by an AdService; 0 names none.
struct AdUnitId {
    int value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const AdUnitId&) const = default;
};

// What a load asks for: extra key-value pairs the service passes on (for example "npa").
struct AdRequest {
    std::vector<std::pair<std::string, std::string>> extras;
    AdRequest& addExtra(std::string key, std::string value) {
        extras.emplace_back(std::move(key), std::move(value));
        return *this;
    }
};

struct AdEvents {
    Event opened;
    Event rewardEarned;
    Event closed;
    Event failed;
};

class AdService : public WorldService {
public:
    // `onComplete` runs once the service is ready (on the main loop).
    virtual void initialize(std::function<void()> onComplete) = 0;
    virtual AdUnitId createUnit(AdKind kind, const std::string& unitId) = 0;
    // The unit's events; an unknown id gets a shared set that is never raised.
    virtual AdEvents& events(AdUnitId unit) = 0;
    virtual void load(AdUnitId unit, const AdRequest& request) = 0;
    virtual bool isReady(AdUnitId unit) const = 0;
    // Shows a ready unit; otherwise raises `failed`. Showing uses up the loaded advertisement.
    virtual void show(AdUnitId unit) = 0;
};

}  // namespace engine

#pragma once
// Analytics: progression events (a level started, completed or failed, with an optional score)
// and design events (a name with an optional value). Sending never fails towards the caller: a
// service swallows and logs its own trouble.
#include <optional>
#include <string_view>

#include "engine/object/WorldService.h"

namespace engine {

enum class ProgressionStatus : uint8_t { Start, Complete, Fail };

class AnalyticsService : public WorldService {
public:
    virtual void initialize() = 0;
    // `progression` is the level's name as the game reports it, for example "Level 7".
    virtual void progressionEvent(ProgressionStatus status, std::string_view progression,
                                  std::optional<int> score = std::nullopt) = 0;
    virtual void designEvent(std::string_view name, std::optional<float> value = std::nullopt) = 0;
};

const char* progressionStatusName(ProgressionStatus status);

}  // namespace engine

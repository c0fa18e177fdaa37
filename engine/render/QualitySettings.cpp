/*
 * Names the quality levels by index and keeps the stored level within them.
 */
#include "engine/render/QualitySettings.h"

namespace engine {

const std::array<std::string, QualitySettings::kLevelCount>& QualitySettings::names() {
    static const std::array<std::string, kLevelCount> kNames{"Low", "High", "Extreme"};
    return kNames;
}

// levelName() indexes with level_ unchecked, so the clamp must hold: 7 becomes 2.
int QualitySettings::setLevel(int level) {
    level_ = level < 0 ? 0 : (level >= kLevelCount ? kLevelCount - 1 : level);
    return level_;
}

}  // namespace engine

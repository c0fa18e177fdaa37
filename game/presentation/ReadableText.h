#pragma once
// The content check's rule for interface text: every label on a screen canvas is at least
// kMinimumPixels tall on a 540 x 960 phone screen (the smallest the game is laid out for), so
// no tip, caption or count is too small to read.
namespace engine {
class ContentReport;
class World;
}  // namespace engine

namespace game {

class ReadableText {
public:
    static constexpr float kMinimumPixels = 14.0f;
    static constexpr float kReferenceScreenHeight = 960.0f;

    static void check(engine::World& world, engine::ContentReport& report);
};

}  // namespace game

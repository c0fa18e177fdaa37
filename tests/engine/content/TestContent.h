#pragma once
// Components and a scratch content directory for the content tests.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/content/ContentSceneSource.h"
#include "engine/core/Vec2.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/Event.h"
#include "tests/support/TempFolder.h"

namespace content_test {

enum class Shade { Dark, Light };
HL_ENUM(Shade, {"Dark", 0}, {"Light", 1})

struct Step {
    HL_RECORD(Step)
    engine::Vec2 at;
    int weight = 0;
};

// What each Probe saw when it was created, in creation order.
struct Created {
    std::string path;
    bool peerResolved;
};
std::vector<Created>& createdLog();

class Probe : public engine::Component {
    HL_OBJECT(Probe)
public:
    int count = 0;
    int8_t small = 0;
    float ratio = 0.0f;
    std::string label;
    Shade shade = Shade::Dark;
    engine::Vec2 spot;
    std::vector<int> numbers;
    std::vector<Step> steps;
    engine::Ref<engine::GameObject> other;
    engine::Ref<Probe> peer;
    engine::Event onPoke;
    int pokes = 0;

    void onCreate() override;
    void Poke() { ++pokes; }
    void SetCount(int value) { count = value; }
};

class Marker : public engine::Component {
    HL_OBJECT(Marker)
public:
    int id = 0;
};

// A content directory in the temporary folder, removed with the object.
class ContentDir {
public:
    ContentDir();
    void write(const std::string& relativePath, const std::string& text) { folder_.write(relativePath, text); }
    std::string path() const { return folder_.path().string(); }
    std::shared_ptr<engine::ContentLibrary> library() const { return std::make_shared<engine::ContentLibrary>(path()); }

private:
    testsupport::TempFolder folder_;
};

}  // namespace content_test

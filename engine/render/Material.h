#pragma once
// A named set of colour and float properties that renderers draw with. Renderers hold materials
// by shared pointer: several renderers may draw with one material (its changes show on all of
// them), and a renderer's own instance is a private copy made on first request.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

class Material {
public:
    // Property names every shader understands.
    static constexpr std::string_view kBaseColor = "_BaseColor";
    static constexpr std::string_view kEmissionColor = "_EmissionColor";

    Material() = default;
    explicit Material(std::string name) : name(std::move(name)) {}
    // A copy is another material: it gets a version of its own.
    Material(const Material& other)
        : name(other.name), colors_(other.colors_), floats_(other.floats_), instance_(other.instance_) {}
    Material& operator=(const Material& other) {
        name = other.name;
        colors_ = other.colors_;
        floats_ = other.floats_;
        instance_ = other.instance_;
        version_ = nextVersion();
        return *this;
    }

    std::string name;
    // A copy with the same properties; the copy's name gets " (Instance)" appended once.
    std::shared_ptr<Material> instantiate() const;
    // Made by instantiate(): some renderer's own copy, not an authored shared material.
    bool isInstance() const { return instance_; }

    void setColor(std::string_view property, Color value);
    // The colour under `property`, or `fallback` when it was never set.
    Color getColor(std::string_view property, Color fallback = Color::white()) const;
    bool hasColor(std::string_view property) const;
    void setFloat(std::string_view property, float value);
    float getFloat(std::string_view property, float fallback = 0.0f) const;
    bool hasFloat(std::string_view property) const;

    // The main colour is "_BaseColor"; emission defaults to black (no glow).
    Color color() const { return getColor(kBaseColor); }
    void setMainColor(Color value) { setColor(kBaseColor, value); }
    Color emission() const { return getColor(kEmissionColor, Color::black()); }

    // Changes with every change of a property, and differs between any two materials: the same
    // version means the same material with the same properties (a painter that wrote them need
    // not write them again).
    uint64_t version() const { return version_; }

    const std::vector<std::pair<std::string, Color>>& colors() const { return colors_; }
    const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }

private:
    std::vector<std::pair<std::string, Color>> colors_;
    std::vector<std::pair<std::string, float>> floats_;
    bool instance_ = false;
    static uint64_t nextVersion();
    uint64_t version_ = nextVersion();
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine

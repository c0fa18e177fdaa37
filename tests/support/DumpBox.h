#pragma once
// What the layout tests read from a command-line dump: a component's fields by type, and boxes
// on the screen (pixels, origin at the bottom left) with their overlap.
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

namespace testsupport {

struct Box {
    double x0, y0, x1, y1;
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool contains(double x, double y, double slack = 0.0) const {
        return x >= x0 - slack && x <= x1 + slack && y >= y0 - slack && y <= y1 + slack;
    }
};

inline std::string describe(const Box& b) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.0f, %.0f)-(%.0f, %.0f)", b.x0, b.y0, b.x1, b.y1);
    return text;
}

// The fields of the object's component of `type`, or null.
inline const nlohmann::json* component(const nlohmann::json& object, const std::string& type) {
    for (const nlohmann::json& c : object["components"])
        if (c["type"] == type) return &c["fields"];
    return nullptr;
}

}  // namespace testsupport

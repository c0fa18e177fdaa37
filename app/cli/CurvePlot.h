#pragma once
// The difficulty curve of a catalogue as a picture: one point per level, in catalogue order,
// at its random-play median on a log scale, the levels that bring in a mechanic marked with a
// tall orange bar. Drawn into RGBA pixels and written as a PNG; no font is needed beyond the
// digits of the axis labels, drawn from a small bitmap.
#include <string>
#include <vector>

namespace cli {

struct CurvePoint {
    int level = 0;           // catalogue number (below 1 for a secret level)
    double median = 0.0;     // random-play median; 0 or less: no figure (drawn as a gap)
    bool introduces = false;
};

bool writeCurvePlot(const std::string& path, const std::vector<CurvePoint>& points, std::string& error);

}  // namespace cli

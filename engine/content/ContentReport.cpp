/*
 * Stores content problems in the order they were added and renders them as text, one line per
 * problem.
 */
#include "engine/content/ContentReport.h"

namespace engine {

// Empty parts are left out along with their separator: file "a.json", no object, field "tag" and
// message "bad" give "a.json: tag: bad".
std::string ContentProblem::line() const {
    std::string out = file;
    if (!object.empty()) out += ": " + object;
    if (!field.empty()) out += ": " + field;
    return out + ": " + message;
}

void ContentReport::add(std::string file, std::string object, std::string field, std::string message) {
    problems_.push_back({std::move(file), std::move(object), std::move(field), std::move(message)});
}

void ContentReport::add(const ContentProblem& problem) { problems_.push_back(problem); }

// The trailing true sets unbuilt, which the plain add() leaves false; firstUnbuilt() looks for
// that flag.
void ContentReport::addUnbuilt(std::string file, std::string object, std::string field, std::string message) {
    problems_.push_back({std::move(file), std::move(object), std::move(field), std::move(message), true});
}

const ContentProblem* ContentReport::firstUnbuilt() const {
    for (const ContentProblem& p : problems_)
        if (p.unbuilt) return &p;
    return nullptr;
}

void ContentReport::append(const ContentReport& other) {
    problems_.insert(problems_.end(), other.problems_.begin(), other.problems_.end());
}

std::vector<std::string> ContentReport::lines() const {
    std::vector<std::string> out;
    for (const ContentProblem& p : problems_) out.push_back(p.line());
    return out;
}

// Each line ends with a newline, the last one included, and an empty report gives an empty string.
std::string ContentReport::text() const {
    std::string out;
    for (const ContentProblem& p : problems_) out += p.line() + "\n";
    return out;
}

}  // namespace engine

#pragma once
// Problems found in content, each one line: `file: object/path: components.Type.field[2]: what`.
// Loading goes on after a problem wherever it sensibly can, so one pass shows every problem.
#include <string>
#include <vector>

namespace engine {

struct ContentProblem {
    std::string file;    // relative to the content directory
    std::string object;  // path of the object in the tree being built; may be empty
    std::string field;   // "components.Type.field[2]", "position", ...; may be empty
    std::string message;
    // The object could not be built as written (a template cycle, an unknown template, children
    // nested too deep, a file too large): what stands in its place is a stand-in or nothing, so a
    // tool that runs the scene reports it as a failure rather than playing on.
    bool unbuilt = false;

    std::string line() const;
};

class ContentReport {
public:
    void add(std::string file, std::string object, std::string field, std::string message);
    void add(const ContentProblem& problem);
    void addUnbuilt(std::string file, std::string object, std::string field, std::string message);
    void append(const ContentReport& other);

    const std::vector<ContentProblem>& problems() const { return problems_; }
    bool empty() const { return problems_.empty(); }
    size_t size() const { return problems_.size(); }
    // The first problem that left part of the content unbuilt, or nullptr.
    const ContentProblem* firstUnbuilt() const;
    std::vector<std::string> lines() const;
    // Every line joined with newlines.
    std::string text() const;

private:
    std::vector<ContentProblem> problems_;
};

}  // namespace engine

#pragma once
// Walks a verb's arguments: options with or without a value, numbers checked as they are read,
// positional arguments, and one error message for the first thing that is wrong. Every verb
// reads its arguments this way, so they all answer bad input in the same words:
//
//   OptionReader args(arguments);
//   while (const std::string* a = args.next()) {
//       if (*a == "--out") args.value(out);
//       else if (!args.positional(scene)) args.unexpected();
//   }
//   if (!args.ok()) ... args.error() ...
#include <cstdint>
#include <string>
#include <vector>

namespace cli {

class OptionReader {
public:
    explicit OptionReader(const std::vector<std::string>& args) : args_(args) {}

    // The next argument, or nullptr at the end or after an error.
    const std::string* next();
    // The value that follows the current option.
    bool value(std::string& out);
    bool wholeNumber(uint64_t& out, uint64_t max = UINT64_MAX);
    bool positiveNumber(double& out);
    // Takes the current argument as a positional one when it is not an option and `out` is
    // still empty.
    bool positional(std::string& out);
    // The current argument is an unknown option or one positional argument too many.
    void unexpected();
    void fail(std::string message);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    const std::vector<std::string>& args_;
    size_t next_ = 0;
    std::string current_;
    std::string error_;
};

}  // namespace cli

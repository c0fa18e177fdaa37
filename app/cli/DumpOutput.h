#pragma once
// Where `run` writes its dumps while the run goes on, so that only a run that succeeds leaves
// them behind:
//   - a named regular file (or a name not yet taken) is written as a temporary file beside it
//     and renamed over it at commit(), so a reader (or a second copy of the tool) never sees
//     half a dump, and a failed run leaves the old file as it was;
//   - any other named thing (a device such as /dev/null, a FIFO) is written straight through;
//   - no name: the text waits in an anonymous temporary file and commit() copies it to the
//     standard output.
// A run that fails before commit() removes what it wrote.
#include <cstdio>
#include <string>

namespace cli {

class DumpOutput {
public:
    DumpOutput() = default;
    ~DumpOutput();
    DumpOutput(const DumpOutput&) = delete;
    DumpOutput& operator=(const DumpOutput&) = delete;

    bool open(const std::string& path, std::string& error);
    std::FILE* file() const { return file_; }
    bool commit(std::string& error);

private:
    std::string path_;
    std::string temporary_;  // the file beside `path_` being written, if any
    std::FILE* file_ = nullptr;
    bool toStandardOutput_ = false;
};

}  // namespace cli

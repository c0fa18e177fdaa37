#pragma once
// A JSON list of state dumps written to a file one dump at a time, as they are taken: the file
// holds the same text as StateDump::pretty of the whole list, and memory holds at most the small
// buffer of one writer, however many dumps a run takes.
//   DumpListWriter list(file);
//   list.add(world, "after the move");
//   if (!list.finish()) ...   // the file refused the text
#include <cstddef>
#include <cstdio>
#include <string_view>

namespace engine {

class World;

class DumpListWriter {
public:
    explicit DumpListWriter(std::FILE* file) : file_(file) {}
    void add(World& world, std::string_view label);
    size_t count() const { return count_; }
    // Closes the list (an empty one is "[]") and flushes; false when any write failed.
    bool finish();

private:
    void put(std::string_view text);
    std::FILE* file_;
    size_t count_ = 0;
    bool failed_ = false;
};

}  // namespace engine

/*
 * Writes a JSON list piece by piece, with add() opening it or adding a comma and finish() closing
 * it; a failed write is remembered and reported by finish().
 */
#include "engine/content/DumpListWriter.h"

#include "engine/content/JsonTextWriter.h"
#include "engine/content/StateDump.h"

namespace engine {

void DumpListWriter::put(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failed_ = true;
}

void DumpListWriter::add(World& world, std::string_view label) {
    put(count_ == 0 ? "[\n  " : ",\n  ");
    // The indent matches the two spaces just put, so the dump's closing brace lines up with its
    // opening one.
    JsonTextWriter out({.indentedFile = file_, .indent = 2});
    StateDump::write(world, out, label);
    if (!out.flush()) failed_ = true;
    ++count_;
}

bool DumpListWriter::finish() {
    put(count_ == 0 ? "[]\n" : "\n]\n");
    if (std::fflush(file_) != 0) failed_ = true;
    return !failed_;
}

}  // namespace engine

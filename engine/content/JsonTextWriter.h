#pragma once
// Writes JSON as it is made, in two forms at once, without building a tree of it:
//   - the compact text (no spaces), hashed as it goes (FNV-1a 64) and kept when asked for;
//   - the indented text people read (the layout of StateDump::pretty: short lists of plain values
//     stay on one line), kept in memory or poured into a file as it grows.
// Every float is written as the shortest decimal that reads back as the same float.
//
//   JsonTextWriter out(JsonTextWriter::Options{.indentedFile = file});
//   out.beginObject();
//   out.key("frame"); out.value(nlohmann::json(12));
//   out.endObject();
//   out.flush();
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class JsonTextWriter {
public:
    struct Options {
        bool keepCompact = false;      // compact() holds the compact text
        bool indented = false;         // the indented text is made...
        std::FILE* indentedFile = nullptr;  // ...and poured into this file (else kept in indentedText())
        int indent = 0;                // where the indented text starts (as StateDump::pretty's indent)
    };
    explicit JsonTextWriter(Options options);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The next member's name, in an object.
    void key(std::string_view name);
    // A whole value (an element of an array, or the value after key()).
    void value(const nlohmann::json& v);
    void value(const nlohmann::ordered_json& v);
    // A string value.
    void text(std::string_view text);

    // From here on the compact text (and its hash) takes nothing more: it is what it would be if
    // `closing` were written now.
    void endCompact(std::string_view closing);
    uint64_t compactHash() const { return hash_; }
    const std::string& compact() const { return compact_; }
    const std::string& indentedText() const { return indented_; }
    // Writes out what is buffered for the file; false when the file refused it.
    bool flush();

private:
    struct Level {
        bool array = false;
        bool first = true;
    };
    template <class Json>
    void write(const Json& v, int indent);
    template <class Json>
    void leaf(const Json& v);
    void quoted(std::string_view text);
    // Before an element of the current array (nothing before an object member's value).
    void element();
    void bothRaw(std::string_view text);
    void compactRaw(std::string_view text);
    void indentedRaw(std::string_view text);
    void newlinePad(int spaces);
    int indentOf(size_t depth) const { return options_.indent + 2 * static_cast<int>(depth); }

    Options options_;
    bool compactOpen_ = true;
    uint64_t hash_ = 14695981039346656037ull;
    std::string compact_;
    std::string indented_;
    std::string scratch_;
    std::vector<Level> levels_;
    bool failed_ = false;
};

}  // namespace engine

/*
 * Emits JSON token by token into two texts: a compact one that feeds a running hash, and an
 * indented one that is kept or poured into a file. Callers pair each begin with its end and call
 * key() before every member's value; the levels_ stack then decides commas and line breaks. A
 * whole tree given to value() is walked by write() without using that stack. All output ends in
 * compactRaw() or the indented buffer, and a last flush() is needed because text is poured only
 * from 64 KiB up.
 */
#include "engine/content/JsonTextWriter.h"

#include <cstdlib>

#include "engine/core/FloatText.h"

namespace engine {
namespace {

// Text poured into the file once this much is buffered.
constexpr size_t kFlushBytes = size_t{1} << 16;

// Whether `text` goes between quotes as it stands (the JSON writer escapes nothing in it).
bool plainText(std::string_view text) {
    // Bytes from 0x7f up also count as not plain, which sends multi-byte text to the library for
    // its UTF-8 check.
    for (unsigned char c : text)
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') return false;
    return true;
}

}  // namespace

JsonTextWriter::JsonTextWriter(Options options) : options_(options) {
    // Naming a file turns the indented form on; without it nothing would ever reach the file.
    if (options_.indentedFile) options_.indented = true;
}

void JsonTextWriter::compactRaw(std::string_view text) {
    if (!compactOpen_) return;
    for (unsigned char c : text) {
        // The xor comes before the multiplication, as in StateDump::hash(). The two must keep the
        // same steps and constants to agree on the same text.
        hash_ ^= c;
        hash_ *= 1099511628211ull;
    }
    if (options_.keepCompact) compact_.append(text);
}

void JsonTextWriter::indentedRaw(std::string_view text) {
    if (!options_.indented) return;
    indented_.append(text);
    // Pouring empties the buffer, so with a file indentedText() holds only what has not been
    // written yet.
    if (options_.indentedFile && indented_.size() >= kFlushBytes) flush();
}

void JsonTextWriter::bothRaw(std::string_view text) {
    compactRaw(text);
    indentedRaw(text);
}

void JsonTextWriter::newlinePad(int spaces) {
    if (!options_.indented) return;
    indented_.push_back('\n');
    indented_.append(static_cast<size_t>(spaces), ' ');
}

bool JsonTextWriter::flush() {
    // Without a file the buffer is the result and is left alone. A failure sticks: the refused
    // text is dropped, and every later call returns false too.
    if (options_.indentedFile && !indented_.empty()) {
        if (std::fwrite(indented_.data(), 1, indented_.size(), options_.indentedFile) != indented_.size()) failed_ = true;
        indented_.clear();
    }
    return !failed_;
}

void JsonTextWriter::endCompact(std::string_view closing) {
    // The closing text must go in before the flag falls, or compactRaw() would drop it.
    compactRaw(closing);
    compactOpen_ = false;
}

void JsonTextWriter::quoted(std::string_view text) {
    if (plainText(text)) {
        bothRaw("\"");
        bothRaw(text);
        bothRaw("\"");
        return;
    }
    // Escapes, and the check of the UTF-8, exactly as the JSON library writes them.
    scratch_ = nlohmann::json(std::string(text)).dump();
    bothRaw(scratch_);
}

template <class Json>
void JsonTextWriter::leaf(const Json& v) {
    if (v.is_string()) {
        quoted(v.template get_ref<const std::string&>());
    } else if (v.is_number_float()) {
        // Narrowing to float first removes digits that only the double has: 0.1f widened is
        // 0.10000000149011612, and it comes out as 0.1.
        const double shortest = std::strtod(floatText(static_cast<float>(v.template get<double>())).c_str(), nullptr);
        scratch_ = Json(shortest).dump();
        bothRaw(scratch_);
    } else {
        scratch_ = v.dump();
        bothRaw(scratch_);
    }
}

template <class Json>
void JsonTextWriter::write(const Json& v, int indent) {
    if (v.is_object()) {
        if (v.empty()) return bothRaw("{}");
        bothRaw("{");
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first) compactRaw(",");
            indentedRaw(first ? "" : ",");
            newlinePad(indent + 2);
            quoted(it.key());
            compactRaw(":");
            indentedRaw(": ");
            write(it.value(), indent + 2);
            first = false;
        }
        newlinePad(indent);
        return bothRaw("}");
    }
    if (v.is_array()) {
        if (v.empty()) return bothRaw("[]");
        // Up to eight items with no list or object among them stay on one line: [1, 2, 3]. A ninth
        // item, or one nested value, puts each item on its own line.
        bool plain = v.size() <= 8;
        for (const auto& item : v) plain = plain && !item.is_structured();
        bothRaw("[");
        bool first = true;
        for (const auto& item : v) {
            if (!first) compactRaw(",");
            if (plain) {
                indentedRaw(first ? "" : ", ");
            } else {
                indentedRaw(first ? "" : ",");
                newlinePad(indent + 2);
            }
            write(item, indent + 2);
            first = false;
        }
        if (!plain) newlinePad(indent);
        return bothRaw("]");
    }
    leaf(v);
}

void JsonTextWriter::element() {
    // Does nothing at the top level or inside an object, where key() has already written the comma
    // and the line break.
    if (levels_.empty() || !levels_.back().array) return;
    Level& level = levels_.back();
    if (!level.first) compactRaw(",");
    indentedRaw(level.first ? "" : ",");
    newlinePad(indentOf(levels_.size()));
    level.first = false;
}

void JsonTextWriter::key(std::string_view name) {
    // Needs an open object, since the top of the stack is read without a check.
    Level& level = levels_.back();
    if (!level.first) compactRaw(",");
    indentedRaw(level.first ? "" : ",");
    newlinePad(indentOf(levels_.size()));
    level.first = false;
    quoted(name);
    compactRaw(":");
    indentedRaw(": ");
}

void JsonTextWriter::beginObject() {
    // Runs before the push, so that the comma and the padding belong to the enclosing level.
    element();
    bothRaw("{");
    levels_.push_back({false, true});
}

void JsonTextWriter::beginArray() {
    element();
    bothRaw("[");
    levels_.push_back({true, true});
}

void JsonTextWriter::endObject() {
    // If first is still set, nothing was written inside and the braces close as {} on one line.
    // The size after the pop is the depth at which the closing brace stands.
    const bool empty = levels_.back().first;
    levels_.pop_back();
    if (!empty) newlinePad(indentOf(levels_.size()));
    bothRaw("}");
}

void JsonTextWriter::endArray() {
    const bool empty = levels_.back().first;
    levels_.pop_back();
    if (!empty) newlinePad(indentOf(levels_.size()));
    bothRaw("]");
}

void JsonTextWriter::value(const nlohmann::json& v) {
    element();
    // Passes the indentation of the line the value starts on. With one object open and no starting
    // indent, the key stands at 2 and the members of a nested object at 4.
    write(v, indentOf(levels_.size()));
}

void JsonTextWriter::value(const nlohmann::ordered_json& v) {
    element();
    write(v, indentOf(levels_.size()));
}

void JsonTextWriter::text(std::string_view text) {
    element();
    quoted(text);
}

}  // namespace engine

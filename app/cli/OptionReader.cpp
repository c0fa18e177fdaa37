/*
 * Walks a verb's arguments front to back with one cursor, next_, which next() and value() both
 * advance, so a value taken by an option does not come back as an argument. current_ keeps the
 * option being read for the messages. The first failure fills error_, which makes next() return
 * nullptr and so ends the caller's loop.
 */
#include "app/cli/OptionReader.h"

#include <cerrno>
#include <cstdlib>

namespace cli {

const std::string* OptionReader::next() {
    if (!ok() || next_ >= args_.size()) return nullptr;
    current_ = args_[next_++];
    return &current_;
}

bool OptionReader::value(std::string& out) {
    if (next_ >= args_.size()) {
        fail(current_ + " needs a value");
        return false;
    }
    out = args_[next_++];
    return true;
}

bool OptionReader::wholeNumber(uint64_t& out, uint64_t max) {
    std::string text;
    if (!value(text)) return false;
    char* end = nullptr;
    errno = 0;
    // strtoull also takes leading blanks and a sign, and reads "-1" as 18446744073709551615, so
    // the digits-only test below is needed as well.
    const unsigned long long n = std::strtoull(text.c_str(), &end, 10);
    // strtoull reads "99999999999999999999" as its largest value and says so only in errno.
    if (text.empty() || *end != '\0' || text.find_first_not_of("0123456789") != std::string::npos || errno == ERANGE || n > max) {
        fail(current_ + " expects a whole number from 0 to " + std::to_string(max) + ", not \"" + text + "\"");
        return false;
    }
    out = n;
    return true;
}

bool OptionReader::positiveNumber(double& out) {
    std::string text;
    if (!value(text)) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // Written as !(out > 0.0) so that NaN, which strtod accepts, is refused too.
    if (text.empty() || *end != '\0' || !(out > 0.0)) {
        fail(current_ + " expects a positive number, not \"" + text + "\"");
        return false;
    }
    return true;
}

bool OptionReader::positional(std::string& out) {
    if (current_.empty() || current_[0] == '-' || !out.empty()) return false;
    out = current_;
    return true;
}

void OptionReader::unexpected() {
    fail(!current_.empty() && current_[0] == '-' ? "unknown option \"" + current_ + "\""
                                                 : "unexpected argument \"" + current_ + "\"");
}

void OptionReader::fail(std::string message) {
    // Later messages are dropped, so the user reads about the first mistake.
    if (error_.empty()) error_ = std::move(message);
}

}  // namespace cli

#pragma once
// What codecs need from whoever is reading, writing or cloning: error reporting with the path of
// the field being read, deferred resolution of references, and the mapping of references in clones.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Object.h"

namespace engine {

class ReadContext {
public:
    virtual ~ReadContext() = default;

    // Reports a problem at the current field path; reading goes on so that all problems show.
    virtual void error(std::string_view message) = 0;
    // `reference` is the authored text ("@path" or "@path:Type"); `accepts` tells whether an object
    // fits the field; `assign` stores the resolved target (nullptr clears it).
    virtual void deferReference(std::string reference, bool (*accepts)(Object*),
                                std::function<void(Object*)> assign) = 0;

    void pushField(std::string_view name) { fieldPath_.emplace_back(name); }
    void pushIndex(size_t index) { fieldPath_.push_back("[" + std::to_string(index) + "]"); }
    void popField() { fieldPath_.pop_back(); }
    // "possibleRotations[2].x"
    std::string fieldPath() const;

    // Entries all the lists still to be read may hold together (a content file's scene keeps to
    // a bound); a list past it is refused.
    size_t listEntriesLeft = static_cast<size_t>(-1);

private:
    std::vector<std::string> fieldPath_;
};

class WriteContext {
public:
    virtual ~WriteContext() = default;
    // How a reference is written: "@path/to/object" or "@path/to/object:Type", or empty for none.
    virtual std::string referenceTo(const Object* target) const = 0;
};

class CopyContext {
public:
    virtual ~CopyContext() = default;
    // The clone of `source` when it lies inside the cloned tree, else `source` itself.
    virtual Object* remap(Object* source) const = 0;
};

// Pushes a field name for the lifetime of the scope.
class FieldScope {
public:
    FieldScope(ReadContext& context, std::string_view name) : context_(context) { context_.pushField(name); }
    FieldScope(ReadContext& context, size_t index) : context_(context) { context_.pushIndex(index); }
    ~FieldScope() { context_.popField(); }
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

private:
    ReadContext& context_;
};

}  // namespace engine

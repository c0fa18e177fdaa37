/*
 * Reads the colour and sprite files and registers their entries as materials and sprite shapes in
 * the world's libraries. A file is parsed into a JSON document, and the register methods walk its
 * lists entry by entry. Problems are gathered as lines in one error string and turn the result
 * false, but do not stop the walk, so one bad entry does not keep the others from being
 * registered.
 */
#include "game/art/ArtLibrary.h"


#include <nlohmann/json.hpp>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/object/World.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/SpriteLibrary.h"

namespace game {

namespace {

// Takes three or four numbers, with alpha 1 when only three are given. `out` is written only on
// success.
bool readColor(const nlohmann::json& in, engine::Color& out) {
    if (!in.is_array() || in.size() < 3 || in.size() > 4) return false;
    for (const auto& v : in)
        if (!v.is_number()) return false;
    out = {in[0].get<float>(), in[1].get<float>(), in[2].get<float>(), in.size() == 4 ? in[3].get<float>() : 1.0f};
    return true;
}

// The bound every content file has (engine::ContentLibrary::kMaxFileBytes).
constexpr size_t kMaxArtFileBytes = size_t{8} << 20;

// Assigns `error` instead of appending to it, so a caller that has already gathered problems must
// pass a separate string.
bool readFile(const std::string& path, nlohmann::json& out, std::string& error) {
    std::string text;
    const engine::FileReadResult read = engine::readRegularFile(path, kMaxArtFileBytes, text);
    if (!read.ok()) {
        error = path + ": " + (read.status == engine::FileReadStatus::Missing ? "cannot be read" : read.problem);
        return false;
    }
    // The last argument turns parse exceptions off; bad text gives a discarded value, which is
    // tested next.
    out = nlohmann::json::parse(text, nullptr, false);
    if (out.is_discarded()) {
        error = path + ": is not valid JSON";
        return false;
    }
    return true;
}

// Puts a line break between problems but none before the first.
void note(std::string& error, const std::string& line) { error += (error.empty() ? "" : "\n") + line; }

// Reads every colour property of a material entry ("_BaseColor", "_EmissionColor", ...) and its
// float properties.
bool readMaterial(const nlohmann::json& entry, engine::Material& m, const std::string& where, std::string& error) {
    bool ok = true;
    for (const auto& [key, value] : entry.items()) {
        // These keys identify the entry and are not properties of the material; without this, the
        // whole number in "value" would be stored as a float property.
        if (key == "name" || key == "value") continue;
        engine::Color c;
        // Only the short names are translated: "intensity" is stored as "_Intensity", while other
        // keys are stored as written.
        if (value.is_number()) m.setFloat(key == "intensity" ? "_Intensity" : key, value.get<float>());
        else if (readColor(value, c)) m.setColor(key == "baseColor" ? "_BaseColor" : key == "emissionColor" ? "_EmissionColor" : key, c);
        else {
            note(error, where + ": \"" + key + "\" is neither a number nor a colour [r, g, b(, a)]");
            ok = false;
        }
    }
    return ok;
}

}  // namespace

std::string ArtLibrary::colourMaterialName(int value) { return "Colour" + std::to_string(value); }

bool ArtLibrary::registerColours(engine::World& world, const nlohmann::json& doc, const std::string& file, std::string& error) {
    auto& materials = world.service<engine::MaterialLibrary>();
    bool ok = true;
    const auto colours = doc.find("colours");
    if (colours == doc.end() || !colours->is_array()) {
        note(error, file + ": needs a list \"colours\"");
        return false;
    }
    for (size_t i = 0; i < colours->size(); ++i) {
        const auto& entry = (*colours)[i];
        const std::string where = file + ": colours[" + std::to_string(i) + "]";
        // Without a whole number there is no material name to register under, so the entry is
        // skipped.
        if (!entry.is_object() || !entry.contains("value") || !entry["value"].is_number_integer()) {
            note(error, where + ": needs a whole number \"value\"");
            ok = false;
            continue;
        }
        engine::Material m(colourMaterialName(entry["value"].get<int>()));
        if (!entry.contains("baseColor") && !entry.contains("_BaseColor")) {
            note(error, where + ": needs \"baseColor\"");
            // Reported, yet the material is still defined below with whatever else the entry
            // holds.
            ok = false;
        }
        // The call stands left of && so that it also runs after an earlier failure; the other way
        // round, the remaining entries would not be read.
        ok = readMaterial(entry, m, where, error) && ok;
        // An entry without an emission colour gets black, so each colour material has that
        // property set.
        if (!m.hasColor(engine::Material::kEmissionColor)) m.setColor(engine::Material::kEmissionColor, engine::Color::black());
        materials.define(m);
    }
    // This list is optional, unlike "colours": a document without it is no error.
    if (const auto extra = doc.find("materials"); extra != doc.end()) {
        for (size_t i = 0; i < extra->size(); ++i) {
            const auto& entry = (*extra)[i];
            const std::string where = file + ": materials[" + std::to_string(i) + "]";
            if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
                note(error, where + ": needs a \"name\"");
                ok = false;
                continue;
            }
            engine::Material m(entry["name"].get<std::string>());
            ok = readMaterial(entry, m, where, error) && ok;
            materials.define(m);
        }
    }
    return ok;
}

bool ArtLibrary::registerSprites(engine::World& world, const nlohmann::json& doc, const std::string& file, std::string& error) {
    auto& sprites = world.service<engine::SpriteLibrary>();
    const auto list = doc.find("sprites");
    if (list == doc.end() || !list->is_array()) {
        note(error, file + ": needs a list \"sprites\"");
        return false;
    }
    // The null pointer only carries the enum type that selects the name table.
    const engine::EnumNames& kinds = hlEnumNames(static_cast<engine::SpriteShapeKind*>(nullptr));
    bool ok = true;
    for (size_t i = 0; i < list->size(); ++i) {
        const auto& entry = (*list)[i];
        const std::string where = file + ": sprites[" + std::to_string(i) + "]";
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() || !entry.contains("kind") ||
            !entry["kind"].is_string()) {
            note(error, where + ": needs a \"name\" and a \"kind\"");
            ok = false;
            continue;
        }
        engine::SpriteShape shape;
        const std::string kind = entry["kind"].get<std::string>();
        bool known = false;
        for (const engine::EnumValueName& n : kinds.values)
            if (kind == n.name) {
                shape.kind = static_cast<engine::SpriteShapeKind>(n.value);
                known = true;
            }
        // An unknown kind skips the entry, so no sprite is added under that name.
        if (!known) {
            note(error, where + " (" + entry["name"].get<std::string>() + "): unknown kind \"" + kind + "\"");
            ok = false;
            continue;
        }
        if (const auto p = entry.find("params"); p != entry.end()) {
            // A bad "params" is reported and makes the result false, but the sprite is still added
            // with the shape's default parameters.
            if (!p->is_array() || p->size() > 4) {
                note(error, where + ": \"params\" takes up to four numbers");
                ok = false;
            } else {
                // A slot whose entry is not a number keeps its default: [1, "x", 3] sets slots 0
                // and 2 only.
                for (size_t k = 0; k < p->size(); ++k)
                    if ((*p)[k].is_number()) shape.params[k] = (*p)[k].get<float>();
            }
        }
        // Softness and glow are optional; when absent or not numbers, the shape's defaults stay
        // without a report.
        if (entry.contains("softness") && entry["softness"].is_number()) shape.softness = entry["softness"].get<float>();
        if (entry.contains("glow") && entry["glow"].is_number()) shape.glow = entry["glow"].get<float>();
        sprites.add(entry["name"].get<std::string>(), shape);
    }
    return ok;
}

bool ArtLibrary::registerArt(engine::World& world, const std::string& contentDirectory, std::string& error) {
    bool ok = true;
    nlohmann::json doc;
    const std::string colours = contentDirectory + "/" + kColoursFile;
    // A failure here does not return early, so the sprites are still loaded when the colour file
    // cannot be read.
    if (readFile(colours, doc, error)) ok = registerColours(world, doc, colours, error) && ok;
    else ok = false;
    const std::string sprites = contentDirectory + "/" + kSpritesFile;
    // A string of its own, because readFile would overwrite the colour problems already gathered
    // in `error`.
    std::string spriteError;
    if (readFile(sprites, doc, spriteError)) ok = registerSprites(world, doc, sprites, error) && ok;
    else {
        note(error, spriteError);
        ok = false;
    }
    return ok;
}

// Problems are only logged, so start-up goes on with whatever was registered.
void registerArt(engine::World& world) {
    std::string error;
    if (!ArtLibrary::registerArt(world, HALFLIGHT_CONTENT_DIR, error)) engine::Log::error(error);
}

}  // namespace game

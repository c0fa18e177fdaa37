#pragma once
// Where the game's outside services are configured: the advertising application id, the two ad
// unit ids and the extras every ad request carries. The values live in a JSON file, by default
// content/data/services.json; a deployment points HALFLIGHT_SERVICES_CONFIG at its own file, or
// the shell passes a path it was given (`--services PATH`). The ids are never written to the log.
//
//   { "ads": { "appId": "...", "interstitialUnitId": "...", "rewardedUnitId": "...",
//              "requestExtras": { "npa": "0" } } }
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/object/WorldService.h"
#include "engine/services/AdService.h"

namespace engine {

struct AdConfiguration {
    std::string appId;
    std::string interstitialUnitId;
    std::string rewardedUnitId;
    std::vector<std::pair<std::string, std::string>> requestExtras;  // in file order

    // A request carrying every extra.
    AdRequest request() const { return AdRequest{requestExtras}; }
};

class ServicesConfig final : public WorldService {
public:
    // Reads defaultPath(); a file that cannot be read leaves the ids empty, with one error line.
    explicit ServicesConfig(World& world);
    ServicesConfig(World& world, std::filesystem::path file);
    ServicesConfig(World&, AdConfiguration ads) : ads_(std::move(ads)), loaded_(true) {}

    const AdConfiguration& ads() const { return ads_; }
    bool loaded() const { return loaded_; }
    const std::string& error() const { return error_; }

    // The file named by HALFLIGHT_SERVICES_CONFIG when set and not empty, else the copy in the
    // content folder the build knows (defaultPath) or in `contentDir` (pathIn: the folder the
    // program was set up with, which on the web is the page's packaged content).
    static std::filesystem::path defaultPath();
    static std::filesystem::path pathIn(const std::filesystem::path& contentDir);
    // The configuration in `file`, or nullopt with `error` naming the file and what is wrong.
    static std::optional<AdConfiguration> read(const std::filesystem::path& file, std::string* error);

private:
    AdConfiguration ads_;
    bool loaded_ = false;
    std::string error_;
};

}  // namespace engine

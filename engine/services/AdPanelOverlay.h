#pragma once
// The default overlay of local advertisements: a root object "Advertisement" with an AdPanel,
// kept across scene loads while it is open and destroyed when the advertisement closes.
#include "engine/object/Ref.h"
#include "engine/services/AdOverlay.h"
#include "engine/services/AdPanel.h"

namespace engine {

class AdPanelOverlay : public AdOverlay {
public:
    void open(World& world, AdKind kind) override;
    void update(World& world, float secondsLeft) override;
    void close(World& world) override;

    // The panel while open, or nullptr.
    AdPanel* panel() const { return panel_.get(); }
    // What the panel says with `secondsLeft` to go.
    static std::string messageFor(AdKind kind, float secondsLeft);
    // Its title: a rewarded stand-in says plainly that it is one, and what it earns.
    static std::string titleFor(AdKind kind);

protected:
    // Builds the panel's object; an interface overlay adds its canvas, image and text here.
    virtual GameObject& build(World& world);

private:
    Ref<AdPanel> panel_;
    AdKind kind_ = AdKind::Interstitial;
};

}  // namespace engine

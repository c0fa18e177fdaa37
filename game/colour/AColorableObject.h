#pragma once
// The colourable part of every beam segment and colour-bearing element: its current and default
// colour, the beam directions whose colour it takes in, and the further colourables (markers,
// joints) that mirror it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/render/Material.h"
#include "game/beams/IRespawnable.h"
#include "game/colour/IUpdateableColor.h"

namespace game {

class Laser;

class AColorableObject : public engine::Component, public IUpdateableColor, public IRespawnable {
    HL_OBJECT(AColorableObject)
public:
    std::vector<engine::Ref<AColorableObject>> associatedObjects;
    std::vector<engine::Vec2> AcceptingVector;
    bool SetPassCallsOptimization = false;
    std::vector<int32_t> PreservedAssociatedObjects;
    bool disabled = false;

    virtual void CalculateColor(const std::vector<engine::Ref<Laser>>& incomingLasers) = 0;
    virtual bool isAcceptableVector(engine::Vec2 direction);
    void UpdateColor() override = 0;
    virtual void UpdateColor(bool HighestLevelOfAccess) {
        (void)HighestLevelOfAccess;
        UpdateColor();
    }
    virtual void FallbackToDefaultColor() = 0;
    virtual int16_t currentColor() = 0;
    virtual void currentColor(int16_t value) = 0;
    virtual void SetColor(int16_t color) = 0;
    virtual void SetDefaultColor(int16_t color) = 0;
    void SetDefaultColor_Inspector(int color) { SetDefaultColor(static_cast<int16_t>(color)); }
    virtual void InvokeColorTransition(const std::string& trName);
    // Empty when the object draws with no material of its own.
    virtual std::vector<engine::MaterialPtr> GetSharedMaterial() { return {}; }
    virtual void SetSharedMaterial(const std::vector<engine::MaterialPtr>& materials, int16_t sharedColor) {
        (void)materials;
        (void)sharedColor;
    }
    void Respawn() override;
    void CopyFrom(IRespawnable& source) override;
    void PostDestroy() override { prune(); }

    // What the colour walk must know to colour each element once (ColourWalk): whether taking
    // a colour draws a random number, and which other colourable's colour reading this one
    // gives, if any.
    virtual bool drawsWhenColoured() const { return false; }
    virtual AColorableObject* showsColourOf() { return nullptr; }

    bool isDisabled() override { return disabled; }
    void onCreate() override;
    void onEnable() override { disabled = false; }
    void onDisable() override { disabled = true; }

    // Drops associated objects added at run time that are now disabled (or gone).
    void prune();
    // Drops every associated object added at run time, live or not.
    void dropRuntimeAssociations();
    // The colours of the beams counted at the last recalculation (neutral ones left out), in
    // arrival order; two different ones mean the element mixed them.
    const std::vector<int16_t>& countedColours() const { return actualcoloredLasers; }

protected:
    AColorableObject() = default;
    // Collects the colours of the counted incoming beams into the working arrays; false when
    // none counts. `combined` is their mix.
    bool combineIncoming(const std::vector<engine::Ref<Laser>>& incomingLasers, int16_t& combined);
    // Sets every live associated object's current colour, dropping destroyed entries.
    void passOn(int16_t value);
    // Hands `value` to every live associated object and repaints it, dropping destroyed entries.
    // The repaint is UpdateColor(), or UpdateColor(HighestPriority) for the forced form.
    void repaintAssociated(int16_t value);
    void repaintAssociated(int16_t value, bool HighestPriority);
    void registerColored();
    void unregisterColored();
    // Removes one associated entry, keeping the authored marks on the entries they were made for.
    void eraseAssociated(size_t index);

    std::vector<int16_t> coloredLasers;
    std::vector<int16_t> actualcoloredLasers;

private:
    friend class ColourWalk;
    // Set while a colour walk is planned (ColourWalk): the plan's stamp, and the element whose
    // arrivals colour this beam's colourable.
    uint32_t colourWalkStamp_ = 0;
    uint32_t colourWalkWriter_ = 0;
    bool isPreserved(size_t index) const;
    template <class Visit>
    void visitAssociated(Visit visit);
};

}  // namespace game

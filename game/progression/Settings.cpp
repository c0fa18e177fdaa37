/*
 * Connects the settings panel's controls to the saved store and to the systems that act on each
 * setting. Enable fills the controls from the current values, and the setters then save a change
 * first and tell the affected system afterwards. Volume, graphics and the FPS display are stored
 * here, while colour symbols and haptics are read and written through their own classes. Enable
 * and Disable form a pair around the time the panel is open, as do EnableBlur and DisableBlur.
 */
#include "game/progression/Settings.h"

#include <cfenv>
#include <cmath>
#include <cstdio>

#include "engine/object/World.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/QualitySettings.h"
#include "engine/store/Store.h"
#include "game/colour/ColorSymbol.h"
#include "game/colour/GameData.h"
#include "game/presentation/HapticFeedback.h"
#include "game/presentation/audio/audiodata.h"
#include "game/progression/BlurRequest.h"
#include "game/progression/GameStart.h"
#include "game/progression/ReflectedCall.h"

namespace game {

std::string Settings::percentText(float value) {
    char buffer[32];
    // %g drops trailing zeros, so 50 gives "50%" and 33.5 gives "33.5%".
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return std::string(buffer) + "%";
}

void Settings::reloadVolume() {
    if (AudioDataNamespace::audiodata::instance) AudioDataNamespace::audiodata::instance->ReloadVolume();
}

void Settings::Enable() {
    engine::Store& store = world().service<engine::Store>();
    // A tier the run was started with is shown and applied without being saved: only a tier the
    // player picks here becomes the saved one.
    const int pinned = world().service<engine::QualitySettings>().pinnedLevel();
    // Without a pinned tier, the saved one goes through SetGraphicsLevel, which stores it again;
    // on a store with no "Graphics" key this writes the default 1.
    if (pinned >= 0) applyGraphicsLevel(pinned);
    else SetGraphicsLevel(store.getInt("Graphics", 1));
    if (SoundSlider) {
        // The controls are set without notifying, so filling the panel does not count as the
        // player changing a value. Missing keys show full volume.
        SoundSlider->setValueWithoutNotify(static_cast<float>(store.getInt("Audio", 100)));
        // The label is taken from the slider after it is set, so both show the same value.
        if (SoundValue) SoundValue->text = percentText(SoundSlider->value);
    }
    if (MusicSlider) {
        MusicSlider->setValueWithoutNotify(static_cast<float>(store.getInt("Music", 100)));
        if (MusicValue) MusicValue->text = percentText(MusicSlider->value);
    }
    if (FPSToggle) FPSToggle->setIsOnWithoutNotify(store.getInt("FPSProfiler", 0) == 1);
    if (ColorBlindToggle) ColorBlindToggle->setIsOnWithoutNotify(ColorSymbol::shown(world()));
    if (HapticsRow) HapticsRow->SetActive(HapticFeedback::available(world()));
    if (HapticsToggle) HapticsToggle->setIsOnWithoutNotify(HapticFeedback::enabled(world()));
    GameData::RequestClickPermissionChange(*this, false);
}

// Takes back the click request that Enable made with this same component; without it, the request
// would outlast the panel.
void Settings::Disable() { GameData::RevertClickPermission(*this); }

// Shared by sound and music, which differ only in key and controls. A missing slider saves
// nothing, while a missing label only skips the text.
void Settings::setVolume(const char* key, engine::Slider* slider, engine::Text* label) {
    if (!slider) return;
    // Halves go to the even neighbour, whatever rounding mode is in force.
    const int saved = fegetround();
    // Forces ties to even for this one conversion: 64.5 is saved as 64 and 65.5 as 66.
    fesetround(FE_TONEAREST);
    const int percent = static_cast<int>(std::nearbyint(slider->value));
    // The rounding mode applies to the whole thread, so it is put back before other code
    // calculates with it.
    fesetround(saved);
    world().service<engine::Store>().setInt(key, percent);
    if (label) label->text = percentText(slider->value);
    reloadVolume();
}

void Settings::SetAudioVolume() { setVolume("Audio", SoundSlider.get(), SoundValue.get()); }

void Settings::SetMusicVolume() { setVolume("Music", MusicSlider.get(), MusicValue.get()); }

void Settings::SetGraphicsLevel(int tier) {
    world().service<engine::Store>().setInt("Graphics", tier);
    // Unpinning comes before applying, so UpdateGraphics and the OnChangeGraphics listeners run
    // with the pin already gone.
    world().service<engine::QualitySettings>().unpin();
    applyGraphicsLevel(tier);
}

// Neither saves nor unpins, which lets Enable show a pinned tier without touching the player's
// choice.
void Settings::applyGraphicsLevel(int tier) {
    auto set = [](const engine::Ref<DoubleSideClickTransition>& button, bool lit) {
        if (!button) return;
        if (lit) button->StartForwardTransition();
        else button->StartReverseTransition();
    };
    // Exactly one button is lit for tiers 0 to 2. Any other tier leaves the buttons as they are,
    // but the update and the event below still happen.
    if (tier >= 0 && tier <= 2) {
        set(Low, tier == 0);
        set(High, tier == 1);
        set(Extreme, tier == 2);
    }
    if (GameStart::instance) GameStart::instance->UpdateGraphics();
    // Also raised each time Enable runs, even if the tier has not changed, so listeners must cope
    // with repeats.
    OnChangeGraphics.invoke();
}

void Settings::FPSProfilerOn() {
    world().service<engine::Store>().setInt("FPSProfiler", 1);
    // The value is saved before Sync is called, so the manager can already find it in the store.
    // The result is ignored, because a scene may have no such manager.
    ReflectedCall::invoke(world(), "FPSProfilerManager", "Sync");
}

void Settings::FPSProfilerOff() {
    world().service<engine::Store>().setInt("FPSProfiler", 0);
    ReflectedCall::invoke(world(), "FPSProfilerManager", "Sync");
}

// Nothing is stored here: ColorSymbol keeps the state, and Enable reads it back through
// ColorSymbol::shown.
void Settings::ColorBlindOn() { ColorSymbol::setShown(world(), true); }

void Settings::ColorBlindOff() { ColorSymbol::setShown(world(), false); }

void Settings::SetHaptics(bool on) { HapticFeedback::setEnabled(world(), on); }

void Settings::EnableBlur() { BlurRequest::request(*this, true); }

void Settings::DisableBlur() { BlurRequest::revert(*this); }

HL_REGISTER_OBJECT(Settings, engine::Component) {
    type.field<&Settings::SoundValue>("SoundValue");
    type.field<&Settings::MusicValue>("MusicValue");
    type.field<&Settings::SoundSlider>("SoundSlider");
    type.field<&Settings::MusicSlider>("MusicSlider");
    type.field<&Settings::Low>("Low");
    type.field<&Settings::High>("High");
    type.field<&Settings::Extreme>("Extreme");
    type.field<&Settings::FPSToggle>("FPSToggle");
    type.field<&Settings::ColorBlindToggle>("ColorBlindToggle");
    type.field<&Settings::HapticsToggle>("HapticsToggle");
    type.field<&Settings::HapticsRow>("HapticsRow");
    type.field<&Settings::OnChangeGraphics>("OnChangeGraphics");
    // Calls by name depend on these strings, so renaming one breaks whatever is bound to it.
    // setVolume and applyGraphicsLevel stay unregistered and are reached only through the public
    // setters and Enable.
    type.method<&Settings::Enable>("Enable");
    type.method<&Settings::Disable>("Disable");
    type.method<&Settings::SetAudioVolume>("SetAudioVolume");
    type.method<&Settings::SetMusicVolume>("SetMusicVolume");
    type.method<&Settings::SetGraphicsLevel>("SetGraphicsLevel");
    type.method<&Settings::FPSProfilerOn>("FPSProfilerOn");
    type.method<&Settings::FPSProfilerOff>("FPSProfilerOff");
    type.method<&Settings::SetFPSProfiler>("SetFPSProfiler");
    type.method<&Settings::ColorBlindOn>("ColorBlindOn");
    type.method<&Settings::ColorBlindOff>("ColorBlindOff");
    type.method<&Settings::SetColorBlind>("SetColorBlind");
    type.method<&Settings::SetHaptics>("SetHaptics");
    type.method<&Settings::EnableBlur>("EnableBlur");
    type.method<&Settings::DisableBlur>("DisableBlur");
}

}  // namespace game

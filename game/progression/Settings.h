#pragma once
// The settings screen: effects and music volume, graphics tier, frame-rate overlay, colour symbols,
// vibration.
#include <string>

#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/reflect/Event.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/presentation/transitions/DoubleSideClickTransition.h"

namespace game {

class Settings : public engine::Component {
    HL_OBJECT(Settings)
public:
    engine::Ref<engine::Text> SoundValue;
    engine::Ref<engine::Text> MusicValue;
    engine::Ref<engine::Slider> SoundSlider;
    engine::Ref<engine::Slider> MusicSlider;
    engine::Ref<DoubleSideClickTransition> Low;
    engine::Ref<DoubleSideClickTransition> High;
    engine::Ref<DoubleSideClickTransition> Extreme;
    engine::Ref<engine::Toggle> FPSToggle;
    engine::Ref<engine::Toggle> ColorBlindToggle;
    // The vibration switch and its row, shown only where the device can vibrate.
    engine::Ref<engine::Toggle> HapticsToggle;
    engine::Ref<engine::GameObject> HapticsRow;
    engine::Event OnChangeGraphics;

    void Enable();
    void Disable();
    void SetAudioVolume();
    void SetMusicVolume();
    void SetGraphicsLevel(int tier);
    void FPSProfilerOn();
    void FPSProfilerOff();
    // For the on/off switch, which reports its new state.
    void SetFPSProfiler(bool on) { on ? FPSProfilerOn() : FPSProfilerOff(); }
    // The colour-blind setting: every hue also shows its symbol.
    void ColorBlindOn();
    void ColorBlindOff();
    void SetColorBlind(bool on) { on ? ColorBlindOn() : ColorBlindOff(); }
    // The buzzes on a win and on a refused tap (HapticFeedback).
    void SetHaptics(bool on);
    void EnableBlur();
    void DisableBlur();

    // The label text for a slider value: the value as the slider holds it, then "%".
    static std::string percentText(float value);

private:
    // Lights the tier's button, applies the tier and tells the listeners, without saving it.
    void applyGraphicsLevel(int tier);
    void setVolume(const char* key, engine::Slider* slider, engine::Text* label);
    void reloadVolume();
};

}  // namespace game

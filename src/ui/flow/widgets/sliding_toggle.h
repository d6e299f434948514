#pragma once

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class Image;
class RectTransform;
class Toggle;
}  // namespace engine::ui

namespace game::uiflow {

/// The knob of an on/off switch sliding across its track: at the right end (track width less
/// knob width) when on, at its authored place when off, the track coloured to match. A slide
/// takes `animationTime` seconds, eased out, with the toggle not interactable meanwhile;
/// toggles asked for during a slide are refused.
class SlidingToggle : public engine::Behaviour {
public:
    /// Slides the knob to the on or off place; on an inactive object, nothing moves until the
    /// next enable places it.
    void Toggle(bool on);
    bool IsToggling() const { return _isToggling; }

    engine::Ref<engine::ui::Image> backgroundImage;
    engine::Ref<engine::ui::Toggle> toggle;
    engine::Ref<engine::ui::RectTransform> toggleIndicator;
    float animationTime = 0.2f;
    engine::render::Color onBackgroundColor = engine::render::Color::Rgb(0x4CD964);
    engine::render::Color offBackgroundColor = engine::render::Color::Rgb(0x8FB8D8);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(SlidingToggle);

    void Initialize();
    void PlaceAtRest();
    engine::Routine Slide(bool on);

    float _onXPosition = 0;
    float _offXPosition = 0;
    bool _isToggling = false;
    bool _isInitialized = false;
    engine::Ref<engine::ui::RectTransform> _backgroundRectTransform;
};

}  // namespace game::uiflow

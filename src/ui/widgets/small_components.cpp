/*
 * Implements small, independent UI parts: a tap catcher that forwards clicks to callbacks, a
 * two-graphic toggle, a factory that registers logos by address, and a placer that positions
 * markers across a slider's width. They share no state with each other. The registrations at the
 * end list the components' fields for reflection.
 */
#include "ui/widgets/small_components.h"

#include <algorithm>

#include "core/resources/resource_asset_center.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/slider.h"

namespace game::ui {

void InputBlocker::Awake() {
    // A group that is already assigned is kept, and the lookup just fills an empty reference.
    // `SetActive` uses the group unchecked, so one of the two must have supplied it.
    if (!canvasGroup) canvasGroup = GetComponent<engine::ui::CanvasGroup>();
}

void InputBlocker::SetActive(bool active) {
    canvasGroup->SetInteractable(active);
    canvasGroup->SetBlocksRaycasts(active);
}

void InputBlocker::SetSkippable(engine::Callback<void()> onSkipCallback) {
    _onSkipCallback = std::move(onSkipCallback);
    _skippable = true;
}

void InputBlocker::ClearSkippable() {
    _onSkipCallback = {};
    _skippable = false;
}

void InputBlocker::OnPointerClick(const engine::ui::PointerEvent&) {
    if (!_skippable) return;
    if (onBlockerClicked) onBlockerClicked();
    // Tested after the hook has run: a hook that calls `ClearSkippable` empties this callback, and
    // the skip is then left out.
    if (_onSkipCallback) _onSkipCallback();
}

void OnOffToggle::Start() { PlayEffect(true); }

void OnOffToggle::Set(bool on, bool force) {
    if (on == _isOn && !force) return;
    // Stored before the event goes out, so a listener that reads `IsOn` gets the new value, and
    // one that calls `Set` unforced with that same value returns at once.
    _isOn = on;
    PlayEffect(false);
    onValueChanged.Invoke(_isOn);
}

void OnOffToggle::OnPointerClick(const engine::ui::PointerEvent&) {
    engine::Log::Info("OnPointerClick");
    Set(!_isOn, false);
}

void OnOffToggle::PlayEffect(bool instant) {
    if (!onGraphic || !offGraphic) return;
    const float duration = instant ? 0.0f : 0.1f;
    onGraphic->CrossFadeAlpha(_isOn ? 1.0f : 0.0f, duration, true);
    offGraphic->CrossFadeAlpha(_isOn ? 0.0f : 1.0f, duration, true);
}

std::shared_ptr<AddressableLogo> AddressableLogo::Create(const std::string& address) {
    if (address.empty()) return nullptr;
    auto logo = std::make_shared<AddressableLogo>();
    logo->_itemId = address;
    logo->_asset = engine::AssetReference{address};
    ResourceAssetCenter::AddAddressableItem(logo);
    return logo;
}

void SliderElementPlacer::PlaceElement(engine::ui::RectTransform& element, int value) const {
    const float width = sliderRectTransform->Size().x;
    // With a width of 200 and a maximum of 10, value 3 lands at x = 60; y is kept.
    element.SetAnchoredPosition(
        {width * (static_cast<float>(value) / slider->maxValue), element.AnchoredPosition().y});
}

void SliderElementPlacer::PlaceElementsEquidistant(
    std::vector<engine::Ref<engine::ui::RectTransform>>& elements, bool reverse) const {
    const float count = static_cast<float>(elements.size());
    const float width = sliderRectTransform->Size().x;
    if (reverse) std::reverse(elements.begin(), elements.end());
    for (size_t i = 0; i < elements.size(); ++i) {
        engine::ui::RectTransform& element = *elements[i];
        // Three elements on a width of 400 with an offset of 25 land at 75, 175 and 275. Dividing
        // by count + 1 leaves a gap at both ends before the offset is taken off.
        const float x = width / (count + 1) * static_cast<float>(i + 1) - offset;
        element.SetAnchoredPosition({x, element.AnchoredPosition().y});
    }
}

REGISTER_TYPE(InputBlocker, engine::Behaviour) {
    type.Field("canvasGroup", &InputBlocker::canvasGroup, engine::Optional);
    type.Field("_skippable", &InputBlocker::_skippable);
}

REGISTER_TYPE(OnOffToggle, engine::Behaviour) {
    type.Field("onGraphic", &OnOffToggle::onGraphic, engine::Optional);
    type.Field("offGraphic", &OnOffToggle::offGraphic, engine::Optional);
    type.Field("_isOn", &OnOffToggle::_isOn);
}

REGISTER_TYPE(CustomContentSizeFitter, engine::ui::ContentSizeFitter) {}

REGISTER_TYPE(SliderElementPlacer, engine::Behaviour) {
    type.Field("sliderRectTransform", &SliderElementPlacer::sliderRectTransform);
    type.Field("slider", &SliderElementPlacer::slider);
    type.Field("offset", &SliderElementPlacer::offset);
    type.Field("TEST_RECTS", &SliderElementPlacer::TEST_RECTS);
    type.Field("TEST_REVERSE", &SliderElementPlacer::TEST_REVERSE);
    type.Method("TestPlaceElementsEquidistant", &SliderElementPlacer::TestPlaceElementsEquidistant);
}

}  // namespace game::ui

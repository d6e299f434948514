/*
 * Implements modifiers that write one float from a list to a canvas group, a UI rectangle or a
 * transform. A UI state calls SetModifier through UIModifierState with its index; each concrete
 * class looks the value up and hands it to its own setter. The list-based lookups outside
 * CanvasAlphaModifier go through Wrapped, so they repeat past the end of the list. Rectangle
 * modifiers reach their target through Rect, and change one component while keeping the other.
 */
#include "ui/widgets/ui_modifier.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace game::ui {

namespace {

// Entry `index` of the list taken modulo its length; the remainder keeps the sign of `index`,
// so a negative index, like an empty list, is out of range.
float Wrapped(const std::vector<float>& values, int index, const char* list) {
    // The empty test has to come first, as a remainder by zero is undefined.
    if (values.empty())
        throw std::out_of_range(fmt::format("{} is empty: no value for state {}", list, index));
    // The size is cast to int so that a negative index stays negative. With three values, index 4
    // gives entry 1, while -1 stays -1 and throws below.
    const int at = index % static_cast<int>(values.size());
    if (at < 0) throw std::out_of_range(fmt::format("{} has no value for state {}", list, index));
    return values[static_cast<size_t>(at)];
}

}  // namespace

// `_uiModifier` is dereferenced unchecked, so an entry in a state's list must have its modifier
// set.
void UIModifier::UIModifierState::SetModifier() const { _uiModifier->SetModifier(_stateId); }

// The base versions throw instead of being pure virtual, so a subclass that forgets an override
// still compiles and fails when a state uses it.
void UIModifier::SetModifier(int) {
    throw std::logic_error("You should implement the method SetModifier!");
}

void UIModifier::ResetModifier() {
    throw std::logic_error("You should implement the method ResetModifier!");
}

void CanvasAlphaModifier::SetModifier(int index) {
    // Two alphas accept indices 0 and 1; index 2 throws here, where a wrapping modifier would
    // return to entry 0.
    if (index < 0 || static_cast<size_t>(index) >= targetAlphas.size())
        throw std::out_of_range(fmt::format("targetAlphas has no value for state {}", index));
    SetAlpha(targetAlphas[static_cast<size_t>(index)]);
}

// Resets to fully opaque whatever the list holds; entry 0 plays no part, unlike in the modifiers
// below.
void CanvasAlphaModifier::ResetModifier() { SetAlpha(1); }

void CanvasAlphaModifier::SetAlpha(float alpha) { canvasGroup->SetAlpha(alpha); }

void RectModifier::Awake() {
    // The cast gives null on an object with a plain transform; the error is left to Rect, when the
    // modifier is first used.
    if (!_rectTransform) _rectTransform = dynamic_cast<engine::ui::RectTransform*>(&GetTransform());
}

// Falls back to the object's own rectangle, so it also works while `_rectTransform` is unset, such
// as before Awake has run.
engine::ui::RectTransform& RectModifier::Rect() const {
    if (_rectTransform) return *_rectTransform;
    auto* own = dynamic_cast<engine::ui::RectTransform*>(&GetTransform());
    if (!own)
        throw std::logic_error(
            fmt::format("{} has no UI rectangle to modify", GetSceneObject().Path()));
    return *own;
}

void HorizontalPositionModifier::SetModifier(int index) {
    SetPosition(Wrapped(_positions, index, "_positions"));
}

void HorizontalPositionModifier::ResetModifier() {
    // Entry 0 doubles as the neutral look, so reordering the list changes what a reset shows.
    if (!_positions.empty()) return SetModifier(0);
    SetPosition(0);
}

void HorizontalPositionModifier::SetPosition(float x) {
    auto& rect = Rect();
    rect.SetAnchoredPosition({x, rect.AnchoredPosition().y});
}

void VerticalPositionModifier::SetModifier(int index) {
    SetPosition(Wrapped(_positions, index, "_positions"));
}

void VerticalPositionModifier::ResetModifier() {
    if (!_positions.empty()) return SetModifier(0);
    SetPosition(0);
}

void VerticalPositionModifier::SetPosition(float y) {
    auto& rect = Rect();
    rect.SetAnchoredPosition({rect.AnchoredPosition().x, y});
}

void VerticalSizeModifier::SetModifier(int index) {
    SetVerticalSize(Wrapped(_sizes, index, "_sizes"));
}

// With no sizes the height stays as it is, since no height would be neutral the way 0 is for a
// position.
void VerticalSizeModifier::ResetModifier() {
    if (!_sizes.empty()) SetModifier(0);
}

void VerticalSizeModifier::SetVerticalSize(float height) {
    auto& rect = Rect();
    rect.SetSizeDelta({rect.SizeDelta().x, height});
}

void RotationModifier::SetModifier(int index) {
    SetRotation(Wrapped(_rotations, index, "_rotations"));
}

void RotationModifier::ResetModifier() {
    if (!_rotations.empty()) return SetModifier(0);
    SetRotation(0);
}

void RotationModifier::SetRotation(float degrees) {
    // Sets the whole local rotation: x and y angles become 0, not just z changed.
    GetTransform().SetLocalEulerAngles({0, 0, degrees});
}

void UIScaleModifier::SetModifier(int index) { SetScale(Wrapped(_scales, index, "_scales")); }

void UIScaleModifier::ResetModifier() {
    // Without a list the neutral scale is 1, as 0 would make the object vanish.
    if (!_scales.empty()) return SetModifier(0);
    SetScale(1);
}

void UIScaleModifier::SetScale(float scale) { GetTransform().SetLocalScale({scale, scale, scale}); }

REGISTER_TYPE(UIModifier::UIModifierState) {
    type.FullName("Game.Ui.UIModifier.UIModifierState");
    type.Field("_stateId", &UIModifier::UIModifierState::_stateId);
    type.Field("_uiModifier", &UIModifier::UIModifierState::_uiModifier);
}

REGISTER_TYPE(UIModifier, engine::Behaviour) {
    type.Field("_testStateId", &UIModifier::_testStateId);
    type.Method("TestModifier", &UIModifier::TestModifier);
}

REGISTER_TYPE(CanvasAlphaModifier, UIModifier) {
    type.Field("targetAlphas", &CanvasAlphaModifier::targetAlphas);
    type.Field("canvasGroup", &CanvasAlphaModifier::canvasGroup);
}

REGISTER_TYPE(RectModifier, UIModifier) {
    // Optional because Awake fills it from the object's own transform.
    type.Field("_rectTransform", &RectModifier::_rectTransform, engine::Optional);
}

REGISTER_TYPE(HorizontalPositionModifier, RectModifier) {
    type.Field("_positions", &HorizontalPositionModifier::_positions);
}

REGISTER_TYPE(VerticalPositionModifier, RectModifier) {
    type.Field("_positions", &VerticalPositionModifier::_positions);
}

REGISTER_TYPE(VerticalSizeModifier, RectModifier) {
    type.Field("_sizes", &VerticalSizeModifier::_sizes);
}

REGISTER_TYPE(RotationModifier, UIModifier) {
    type.Field("_rotations", &RotationModifier::_rotations);
}

REGISTER_TYPE(UIScaleModifier, UIModifier) { type.Field("_scales", &UIScaleModifier::_scales); }

}  // namespace game::ui

/*
 * Lets scenes set up UI canvases, groups and masks, and passes each change on so that drawing and
 * hits follow. Enabled canvases stand in one shared list, from which CanvasSystem makes its
 * layers; changes to a canvas raise the hierarchy epoch, while groups and masks only mark their
 * own rectangle for redrawing. Groups also refresh the selectables below them when interactability
 * may differ. On each layout update CanvasSystem calls FitScreen on the root canvases, which takes
 * the scale from the scaler and sizes the canvas in its units.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/widgets/selectable.h"

namespace engine::ui {

// Fields are bound straight to the members, so loading passes by the setters and OnFieldsLoaded
// has to give the notice they would have given.
REGISTER_TYPE(Canvas, Behaviour) {
    type.FullName("Canvas");
    type.Field("sortingOrder", &Canvas::_sortingOrder);
    type.Field("overrideSorting", &Canvas::_overrideSorting);
}

REGISTER_TYPE(CanvasScaler::Mode) {
    type.Value("ConstantPixelSize", CanvasScaler::Mode::ConstantPixelSize);
    type.Value("ScaleWithScreenSize", CanvasScaler::Mode::ScaleWithScreenSize);
}

REGISTER_TYPE(CanvasScaler, Behaviour) {
    type.FullName("CanvasScaler");
    type.Field("mode", &CanvasScaler::mode);
    type.Field("referenceResolution", &CanvasScaler::referenceResolution);
    type.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    type.Field("scaleFactor", &CanvasScaler::scaleFactor);
}

REGISTER_TYPE(CanvasGroup, Behaviour) {
    type.FullName("CanvasGroup");
    type.Field("alpha", &CanvasGroup::_alpha);
    type.Field("interactable", &CanvasGroup::_interactable);
    type.Field("blocksRaycasts", &CanvasGroup::_blocksRaycasts);
    type.Field("ignoreParentGroups", &CanvasGroup::_ignoreParentGroups);
}

REGISTER_TYPE(Mask, Behaviour) { type.FullName("Mask"); }

namespace {

std::vector<Canvas*>& LiveCanvases() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

}  // namespace

const std::vector<Canvas*>& Canvas::Live() { return LiveCanvases(); }

// The place in the list matters: layers of equal sorting order are drawn in list order, so the
// canvas enabled last lies on top.
void Canvas::OnEnable() {
    LiveCanvases().push_back(this);
    CanvasSystem::HierarchyChanged();
}

// Leaves the list before the notice, because the next gathering of layers reads its pointers from
// there.
void Canvas::OnDisable() {
    std::erase(LiveCanvases(), this);
    CanvasSystem::HierarchyChanged();
}

void Canvas::OnFieldsLoaded() { CanvasSystem::HierarchyChanged(); }

void Canvas::SetSortingOrder(int order) {
    // A notice marks every live canvas for rebuilding, so setting the same order again must not
    // send one.
    if (order == _sortingOrder) return;
    _sortingOrder = order;
    CanvasSystem::HierarchyChanged();
}

void Canvas::SetOverrideSorting(bool value) {
    if (value == _overrideSorting) return;
    _overrideSorting = value;
    CanvasSystem::HierarchyChanged();
}

void CanvasGroup::Changed() {
    if (auto* rect = AsRect(&GetTransform())) rect->SetDrawDirty();
}

void CanvasGroup::SetAlpha(float alpha) {
    if (alpha == _alpha) return;
    _alpha = alpha;
    Changed();
}

void CanvasGroup::SetInteractable(bool value) {
    if (value == _interactable) return;
    // Stored before the refresh, since CanvasSystem::IsInteractable reads it from the group.
    _interactable = value;
    Changed();
    RefreshSelectables();
}

namespace {

// Whether components of a type are selectables: a screen holds thousands of components of a few
// dozen types, and a cast of each would cost far more. Every type registers before the game
// runs, so the selectable ones are listed once, in address order, at the first refresh; a screen
// first opened deep into a session then meets no type that the list must grow for.
bool IsSelectableType(const TypeInfo& type) {
    static const std::vector<const TypeInfo*>& selectable = *[] {
        auto* found =
            new std::vector<const TypeInfo*>(TypeRegistry::DerivedFrom(TypeOf<Selectable>()));
        // std::less orders pointers to unrelated objects reliably, which a plain < does not
        // promise; the search below must use the same order.
        std::sort(found->begin(), found->end(), std::less<>());
        return found;
    }();
    return std::binary_search(selectable.begin(), selectable.end(), &type, std::less<>());
}

// Goes depth first and takes in inactive objects and those under nested groups too.
void GatherSelectables(const SceneObject& at, std::vector<Selectable*>& found) {
    for (Component* component : at.Components()) {
        if (component && IsSelectableType(component->GetType()))
            found.push_back(static_cast<Selectable*>(component));
    }
    const Transform& transform = at.GetTransform();
    for (size_t i = 0; i < transform.ChildCount(); ++i) {
        if (const Transform* child = transform.Child(i))
            GatherSelectables(child->GetSceneObject(), found);
    }
}

}  // namespace

void CanvasGroup::RefreshSelectables() {
    // Gathered into room kept from one refresh to the next (a screen's opening refreshes its
    // buttons); a refresh inside a refresh gathers into its own.
    static std::vector<Selectable*>& kept = []() -> std::vector<Selectable*>& {
        auto* room = new std::vector<Selectable*>;
        room->reserve(256);  // more buttons than a screen holds
        return *room;
    }();
    static int depth = 0;
    std::vector<Selectable*> own;
    std::vector<Selectable*>& found = depth == 0 ? kept : own;
    // The list is chosen before the depth rises, so the outermost refresh gets the kept one. A
    // nested refresh that cleared that list would cut short the loop still walking it.
    struct Inside {
        Inside() { ++depth; }
        ~Inside() { --depth; }
    } inside;
    found.clear();
    GatherSelectables(GetSceneObject(), found);
    for (size_t i = 0; i < found.size(); ++i) found[i]->RefreshState();
}

// Selectables need no refresh here: this value decides hits, not interactability.
void CanvasGroup::SetBlocksRaycasts(bool value) {
    if (value == _blocksRaycasts) return;
    _blocksRaycasts = value;
    Changed();
}

void CanvasGroup::SetIgnoreParentGroups(bool value) {
    if (value == _ignoreParentGroups) return;
    _ignoreParentGroups = value;
    Changed();
    RefreshSelectables();
}

void CanvasGroup::OnEnable() { Changed(); }
void CanvasGroup::OnDisable() { Changed(); }
void CanvasGroup::OnFieldsLoaded() { Changed(); }

void Mask::OnEnable() {
    if (auto* rect = AsRect(&GetTransform())) rect->SetDrawDirty();
}

void Mask::OnDisable() {
    if (auto* rect = AsRect(&GetTransform())) rect->SetDrawDirty();
}

// Starts at the parent, so a canvas never counts itself; a rectangle's roles spare the component
// search.
bool Canvas::IsRoot() const {
    for (Transform* up = GetTransform().Parent(); up; up = up->Parent()) {
        const RectTransform* rect = AsRect(up);
        if (rect ? rect->GetRoles().canvas != nullptr
                 : up->GetSceneObject().GetComponent<Canvas>() != nullptr) {
            return false;
        }
    }
    return true;
}

float CanvasScaler::ScaleFor(glm::vec2 pixels) const {
    if (mode == Mode::ConstantPixelSize) return scaleFactor;
    // Zero or negative sizes have no usable ratio or logarithm.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || pixels.x <= 0 || pixels.y <= 0)
        return 1;
    const float byWidth = std::log2(pixels.x / referenceResolution.x);
    const float byHeight = std::log2(pixels.y / referenceResolution.y);
    // Blending logarithms makes opposite ratios cancel: 2160x960 against 1080x1920 gives 1 and -1,
    // so a match of 0.5 yields 0 and a scale of 1, where averaging 2 and 0.5 would give 1.25.
    return std::exp2(byWidth + (byHeight - byWidth) * std::clamp(matchWidthOrHeight, 0.0f, 1.0f));
}

void Canvas::FitScreen(glm::vec2 pixels) {
    const auto* scaler = GetSceneObject().GetComponent<CanvasScaler>();
    _scaleFactor = scaler && scaler->Enabled() ? scaler->ScaleFor(pixels) : 1.0f;
    RectTransform& rect = GetRectTransform();
    // Pixels become canvas units: 540x960 at scale 0.5 is 1080x1920.
    const glm::vec2 size = pixels / _scaleFactor;
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(size * 0.5f);
    // The scale stays out of the transform, because CanvasSystem multiplies by ScaleFactor when it
    // turns world positions into pixels; scaling here as well would count it twice.
    rect.SetLocalScale({1, 1, 1});
}

}  // namespace engine::ui

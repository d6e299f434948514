#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"

namespace engine::ui {

REGISTER_TYPE(Canvas, Behaviour) {
    type.FullName("Canvas");
    type.Field("sortingOrder", &Canvas::sortingOrder);
    type.Field("overrideSorting", &Canvas::overrideSorting);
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
    type.Field("alpha", &CanvasGroup::alpha);
    type.Field("interactable", &CanvasGroup::interactable);
    type.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    type.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

REGISTER_TYPE(Mask, Behaviour) { type.FullName("Mask"); }

namespace {

std::vector<Canvas*>& LiveCanvases() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

}  // namespace

const std::vector<Canvas*>& Canvas::Live() { return LiveCanvases(); }

void Canvas::OnEnable() { LiveCanvases().push_back(this); }

void Canvas::OnDisable() { std::erase(LiveCanvases(), this); }

bool Canvas::IsRoot() const {
    for (Transform* up = GetTransform().Parent(); up; up = up->Parent()) {
        if (up->GetSceneObject().GetComponent<Canvas>()) return false;
    }
    return true;
}

float CanvasScaler::ScaleFor(glm::vec2 pixels) const {
    if (mode == Mode::ConstantPixelSize) return scaleFactor;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || pixels.x <= 0 || pixels.y <= 0)
        return 1;
    const float byWidth = std::log2(pixels.x / referenceResolution.x);
    const float byHeight = std::log2(pixels.y / referenceResolution.y);
    return std::exp2(byWidth + (byHeight - byWidth) * std::clamp(matchWidthOrHeight, 0.0f, 1.0f));
}

void Canvas::FitScreen(glm::vec2 pixels) {
    const auto* scaler = GetSceneObject().GetComponent<CanvasScaler>();
    _scaleFactor = scaler && scaler->Enabled() ? scaler->ScaleFor(pixels) : 1.0f;
    RectTransform& rect = GetRectTransform();
    const glm::vec2 size = pixels / _scaleFactor;
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(size * 0.5f);
    rect.SetLocalScale({1, 1, 1});
}

}  // namespace engine::ui

#include "ui/flow/ui_culling.h"

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/widgets/scroll_view.h"

namespace game::UIFlow {

void UICulling::Awake() {
    if (!_canvasGroup) _canvasGroup = GetComponent<engine::ui::CanvasGroup>();
    if (!_rectTransform) _rectTransform = dynamic_cast<engine::ui::RectTransform*>(&GetTransform());
    if (!_container) {
        for (engine::Transform* at = GetTransform().Parent(); at; at = at->Parent()) {
            if (auto* scroll = at->GetSceneObject().GetComponent<engine::ui::ScrollView>()) {
                _container = dynamic_cast<engine::ui::RectTransform*>(&scroll->GetTransform());
                break;
            }
        }
    }
}

void UICulling::SetContainer(engine::ui::RectTransform* rectTransform) {
    _container = rectTransform;
    SetEnabled(true);
}

UICulling::Box UICulling::BoxOf(const engine::ui::RectTransform& rect) {
    const auto corners = rect.WorldCorners();  // lower-left, upper-left, upper-right, lower-right
    return {corners[1].x, corners[1].y, corners[3].x, corners[3].y};
}

bool UICulling::AreIntersecting(const Box& box1, const Box& box2) {
    // box1 is the item, box2 the container; canvas y is up.
    return box1.y > box2.w && box1.x < box2.z && box1.z > box2.x && box1.w < box2.y;
}

void UICulling::Update() {
    if (!_container) {
        SetEnabled(false);
        return;
    }
    if (!_rectTransform || !_canvasGroup) return;
    const float alpha = AreIntersecting(BoxOf(*_rectTransform), BoxOf(*_container)) ? 1.f : 0.f;
    if (_canvasGroup->Alpha() != alpha) _canvasGroup->SetAlpha(alpha);
}

REGISTER_TYPE(UICulling, engine::Behaviour) {
    type.Field("_container", &UICulling::_container, engine::Optional);
    type.Field("_rectTransform", &UICulling::_rectTransform, engine::Optional);
    type.Field("_canvasGroup", &UICulling::_canvasGroup, engine::Optional);
}

}  // namespace game::UIFlow

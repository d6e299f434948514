#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace game::UIFlow {

/// Hides a list item while it lies wholly outside its container (by default the scroll view
/// it sits in), by its canvas group's alpha.
class UICulling : public engine::Behaviour {
public:
    /// (left, top, right, bottom) in canvas space.
    using Box = glm::vec4;

    void SetContainer(engine::ui::RectTransform* rectTransform);
    static bool AreIntersecting(const Box& box1, const Box& box2);

protected:
    void Awake() override;
    void Update() override;

private:
    REFLECT(UICulling);
    static Box BoxOf(const engine::ui::RectTransform& rect);

    engine::Ref<engine::ui::RectTransform> _container;
    engine::Ref<engine::ui::RectTransform> _rectTransform;
    engine::Ref<engine::ui::CanvasGroup> _canvasGroup;
};

}  // namespace game::UIFlow

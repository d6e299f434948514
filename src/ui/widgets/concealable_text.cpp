/*
 * Shows or hides a label through its canvas group and writes its text, looking both components up
 * on each call.
 */
#include "ui/widgets/concealable_text.h"

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

namespace game::ui {

engine::ui::Text* ConcealableText::Label() const {
    if (engine::ui::Text* own = text.Get()) return own;
    return GetSceneObject().GetComponent<engine::ui::Text>();
}

engine::ui::CanvasGroup* ConcealableText::Group() const {
    if (engine::ui::CanvasGroup* own = canvasGroup.Get()) return own;
    return GetSceneObject().GetComponent<engine::ui::CanvasGroup>();
}

void ConcealableText::SetText(const std::string& value, bool show) {
    // Visibility and text are independent: without a group the text is still written, and without
    // a label the group still changes.
    Show(show);
    if (engine::ui::Text* label = Label()) label->SetText(value);
}

void ConcealableText::Show(bool value) {
    engine::ui::CanvasGroup* group = Group();
    if (!group) return;
    group->SetAlpha(value ? 1.0f : 0.0f);
    group->SetInteractable(value);
    group->SetBlocksRaycasts(value);
}

bool ConcealableText::IsShown() const {
    const engine::ui::CanvasGroup* group = Group();
    // Without a group this is false, even though nothing hides the label.
    return group && group->Alpha() > 0;
}

REGISTER_TYPE(ConcealableText, engine::Behaviour) {
    type.Field("text", &ConcealableText::text, engine::Optional);
    type.Field("canvasGroup", &ConcealableText::canvasGroup, engine::Optional);
}

}  // namespace game::ui

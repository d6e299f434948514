/*
 * Keeps contents ordered by layer and draws the last of them onto an image and a label. Feature
 * counts come in through OnNotif and owners' calls through Add, Remove, SetFromInt, SetFromBool or
 * ForceToggleOn; these change dotSet, then Set redraws. The first OnOpen subscribes the badge and
 * OnDestroy unsubscribes it. The parts must be found before anything is drawn, since Draw does
 * nothing while one is missing.
 */
#include "ui/flow/badges/red_dot_ui.h"

#include <algorithm>

#include "core/managers/game_manager.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/flow/badges/red_dot_badges.h"
#include "ui/flow/badges/red_dot_manager_setup.h"

namespace game {

using engine::ui::RectTransform;

void RedDotUI::Awake() {
    // The parts are looked up before the base Awake, which can call OnOpen at once when the linked
    // screen is already open.
    FindParts();
    // A negative limit becomes 0, which Draw reads as no limit.
    maxWidth = std::max(maxWidth, 0.0f);
    uiflow::UIFlowComponent::Awake();
}

void RedDotUI::FindParts() {
    // The badge's own rectangle and first image; the label is the first child of its first child.
    if (!bgTransform) bgTransform = dynamic_cast<RectTransform*>(&GetTransform());
    if (!bgImage) bgImage = GetSceneObject().GetComponentInChildren<engine::ui::Image>(true);
    engine::Transform* first = GetTransform().ChildCount() ? GetTransform().Child(0) : nullptr;
    engine::Transform* label = first && first->ChildCount() ? first->Child(0) : nullptr;
    if (!label) return;
    if (!textTransform) textTransform = dynamic_cast<RectTransform*>(label);
    if (!textTM) textTM = label->GetSceneObject().GetComponent<engine::ui::Text>();
}

void RedDotUI::OnOpen() {
    if (!isInit) {
        _savedRegisterType = register_;
        RedDotBadges::Follow(*this);
        isInit = true;
    }
    uiflow::UIFlowComponent::OnOpen();
}

void RedDotUI::OnDestroy() {
    uiflow::UIFlowComponent::OnDestroy();
    // A badge whose screen never opened was never followed, and once the game manager is gone the
    // unfollowing is skipped.
    if (!isInit || !GameManager::Instance()) return;
    RedDotBadges::Unfollow(*this);
}

void RedDotUI::Add(const RedDotData& data) {
    if (data.Layer == 0) return;
    // The same content again, while the badge draws its contents, shows what is shown: a badge
    // told it every second stays as it is.
    if (const auto held = dotSet.find(data);
        _drawsItsContents && held != dotSet.end() && *held == data)
        return;
    // A set's insert keeps the element already there when the layer is equal, so the old content
    // has to go first.
    dotSet.erase(data);
    dotSet.insert(data);
    Set();
}

void RedDotUI::Remove(int32_t layer) {
    if (dotSet.erase(RedDotData(layer)) > 0) Set();
}

bool RedDotUI::SetFromInt(int32_t count, const RedDotData& data) {
    if (count < 1) {
        Remove(data.Layer);
    } else {
        Add(data);
    }
    return count > 0;
}

bool RedDotUI::SetFromBool(bool show, const RedDotData& data) {
    if (show) {
        Add(data);
    } else {
        Remove(data.Layer);
    }
    return show;
}

void RedDotUI::OnNotif(RedDotEvent& event) { SetFromInt(event.Value, event.Data); }

void RedDotUI::ForceToggleOn(const std::string& text, int32_t count, const RedDotData* data) {
    if (data) {
        SetFromInt(count, *data);
        return;
    }
    const engine::render::Color32 red = RedDotBadges::Red();
    SetFromInt(count,
               RedDotData(text, RedDotManagerSetup::ToColor(red),
                          static_cast<int32_t>(RedDotManagerSetup::RedDotLayer::BagAvailable)));
}

void RedDotUI::Reset() {
    dotSet.clear();
    Set();
}

RedDotData RedDotUI::Shown() const {
    return dotSet.empty() ? RedDotData::Empty() : *dotSet.rbegin();
}

bool RedDotUI::Holds(int32_t layer) const { return dotSet.contains(RedDotData(layer)); }

void RedDotUI::Set() {
    Draw(Shown());
    _drawsItsContents = bgImage && textTM && textTransform && bgTransform;
}

void RedDotUI::Set(const RedDotData& data) {
    // Switches off the shortcut in Add: adding the held content again has to draw over this one.
    _drawsItsContents = false;
    Draw(data);
}

// The height is applied last, so it wins over maxWidth. With a preferred width of 100, maxWidth
// 120 and height 60, 140 is cut to 120 and the label gets 80; a preferred width of 10 gives 50,
// raised to 60, and the label gets 20.
void RedDotUI::Draw(const RedDotData& data) {
    if (!bgImage || !textTM || !textTransform || !bgTransform) return;
    bgImage->SetColor(data.Color);
    textTM->SetText(data.Text);
    float width = textTM->PreferredWidth() + TEXT_MARGIN;
    if (maxWidth != 0) width = std::min(width, maxWidth);
    width = std::max(width, bgTransform->Size().y);
    textTransform->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, width - TEXT_MARGIN);
    bgTransform->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, width);
}

REGISTER_TYPE(RedDotUI, uiflow::UIFlowComponent) {
    type.FullName("Game.RedDotUI");
    type.Field("bgTransform", &RedDotUI::bgTransform, engine::Optional);
    type.Field("textTransform", &RedDotUI::textTransform, engine::Optional);
    type.Field("bgImage", &RedDotUI::bgImage, engine::Optional);
    type.Field("textTM", &RedDotUI::textTM, engine::Optional);
    // `register` is a C++ keyword, so the member carries an underscore while the field has the
    // plain name.
    type.Field("register", &RedDotUI::register_);
    type.Field("maxWidth", &RedDotUI::maxWidth);
}

}  // namespace game

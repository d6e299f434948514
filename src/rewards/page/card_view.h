/*
 * Each setter folds the test of a reference and one UI call into a single line, so a card can fill
 * its view without checking each part first. A call on an unbound part does nothing and reports
 * nothing.
 */
#pragma once

// The null-safe setters that the reward cards' files share: a card's optional parts may be unbound.

#include <optional>
#include <string>

#include "engine/object/ref.h"
#include "engine/render/color.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "rewards/page/reward_cards.h"

namespace game::rewards::card_view {

// Lives as long as the program, so a function returning a const reference can hand it out, as
// HighlightedRewardDisplayer::CurrentState does.
inline const std::string EMPTY;
inline const engine::render::Color WHITE{1, 1, 1, 1};

inline void SetText(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}

inline void SetTextColor(const engine::Ref<engine::ui::Text>& label,
                         const engine::render::Color& color) {
    if (label) label->SetColor(color);
}

// An empty sprite name keeps the picture already shown instead of clearing it.
inline void SetSprite(const engine::Ref<engine::ui::Image>& image, const std::string& sprite) {
    if (image && !sprite.empty()) image->SetSprite(sprite);
}

inline void SetShown(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

inline void SetShown(const engine::Ref<engine::ui::Button>& button, bool active) {
    if (button) button->GetSceneObject().SetActive(active);
}

// Alpha alone would leave an invisible group that still takes taps, so the three settings change
// together.
inline void SetGroup(const engine::Ref<engine::ui::CanvasGroup>& group, bool shown) {
    if (!group) return;
    group->SetAlpha(shown ? 1.f : 0.f);
    group->SetInteractable(shown);
    group->SetBlocksRaycasts(shown);
}

// Holds no value when the rarity's hex text gives no colour, so callers test the result before
// use.
inline std::optional<engine::render::Color> ColorOfRarity(int rarityIndex) {
    return engine::render::Color::FromHex(RarityColor(rarityIndex));
}

}  // namespace game::rewards::card_view

#pragma once

#include <memory>
#include <optional>
#include <string>

#include "collection/emoji/emoji_item_data.h"
#include "shell/redirection/redirection_info.h"

namespace game {

class EmojiCollectionSlot;

namespace shell {

/// An emoji: its card, name, description and rarity, and whether it is owned or still to find.
class EmojiRedirectionInfo : public AGenericRedirectionInfo<std::shared_ptr<emoji::EmojiItemData>> {
public:
    RedirectionPayloadKind RedirectionType() const override {
        return RedirectionPayloadKind::EmojiItemData;
    }
    float RedirectionInfoHeight() const override;
    std::string AnalyticsRedirectionTypeString() const override { return "hof"; }
    std::optional<std::string> GetRarity() const override;
    std::string resourceId() const override { return _payload ? _payload->ItemID() : std::string(); }
    /// The base rule, for an emoji the player does not own.
    bool ShouldShowHofButton() const override;

    engine::Ref<EmojiCollectionSlot> emojiCollectionSlot;
    engine::Ref<engine::SceneObject> lockedText;
    engine::Ref<engine::SceneObject> unlockedText;
    engine::Ref<engine::ui::RectTransform> contentRectTransform;

protected:
    void InitUI() override;

private:
    REFLECT(EmojiRedirectionInfo);
};

}  // namespace shell
}  // namespace game

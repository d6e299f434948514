#pragma once

#include <memory>
#include <optional>
#include <string>

#include "collection/skins/skin_service.h"
#include "engine/async/routine.h"
#include "shell/redirection/redirection_info.h"

namespace engine::ui {
class Button;
class RawImage;
}  // namespace engine::ui

namespace game {

class SkinShopSlotBehaviour;

namespace shell {

/// A skin: the champ wearing it, its card, short name, description and rarity, whether it is owned,
/// and, from the skin collection, the equip button of an owned skin not worn or the equipped text
/// of the one worn.
class SkinRedirectionInfo : public ARedirectionInfo {
public:
    RedirectionPayloadKind RedirectionType() const override {
        return RedirectionPayloadKind::SkinDto;
    }
    float RedirectionInfoHeight() const override;
    std::string AnalyticsRedirectionTypeString() const override { return "hof"; }
    std::optional<std::string> GetRarity() const override;
    std::string resourceId() const override { return _skin ? _skin->SkinId() : std::string(); }
    /// The base rule, for a skin the player does not own.
    bool ShouldShowHofButton() const override;
    bool Init(const uiflow::Payload& payload, uiflow::AnalyticsParams params) override;
    /// Puts the skin on through the skin collection, as its card's equip button would.
    void Equip();

    const SkinPtr& Skin() const { return _skin; }
    /// The champ view the panel holds; null before `Init` and once disabled.
    DynamicCharacterRenderer* ChampView() const { return _champ.View(); }

    engine::Ref<engine::ui::RawImage> champRawImage;
    engine::Ref<SkinShopSlotBehaviour> skinShopSlotBehaviour;
    engine::Ref<engine::SceneObject> lockedText;
    engine::Ref<engine::SceneObject> unlockedText;
    engine::Ref<engine::SceneObject> equippedText;
    engine::Ref<engine::SceneObject> buttonHolder;
    engine::Ref<engine::ui::Button> equipButton;
    engine::Ref<engine::ui::RectTransform> contentRectTransform;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    REFLECT(SkinRedirectionInfo);

    void InitUI();
    void RefreshStatus();
    engine::Routine SizeRoutine();

    SkinPtr _skin;
    engine::Routine _sizing;
    PanelChamp _champ;
};

}  // namespace shell
}  // namespace game

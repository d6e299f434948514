#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class SkinDto;
class ShopManager;
namespace tournaments {
class TournamentManager;
}
class TrophyRoadManager;
namespace gamedata {
class UnlockCondition;
}
using gamedata::UnlockCondition;

/// The base of the popups that tell where a skin not owned is found and take the player there:
/// the skin's name and icon, an available and a not-available look, a message, and one redirect
/// button. Opened with a skin; the icon is handed back when the popup closes. Main thread only.
class IRedirectPopup : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    virtual void Open(std::shared_ptr<const SkinDto> skin);
    /// Shows the objects of the available look, or those of the other.
    void ToggleEnables(bool available);
    /// Shows only the message at `index`.
    virtual void ToggleMessage(int32_t index);
    /// What the redirect button does; nothing in the base.
    virtual void ClickRedirect() {}
    void ShowFlyingText(const std::string& message, const std::string& style = {});

    const std::shared_ptr<const SkinDto>& CurrentSkin() const { return _currentSkin; }

    engine::Ref<UnlockCondition> isAvailableUnlockCondition;
    std::vector<engine::Ref<engine::SceneObject>> enableOnAvailable;
    std::vector<engine::Ref<engine::SceneObject>> enableOnNotAvailable;
    engine::Ref<engine::ui::Text> skinName;
    engine::Ref<engine::ui::Image> skinIcon;
    engine::Ref<engine::ui::Button> redirectButton;

protected:
    void Awake() override;
    void OnDestroy() override;
    /// Closes the popup, then opens the target screen.
    void Redirect(uiflow::UIIds target, uiflow::Payload payload = {});
    /// Shows the skin's name and starts loading its icon.
    void ShowSkin(const std::shared_ptr<const SkinDto>& skin, bool upperCase);
    bool IsAvailable() const;

    std::vector<engine::Ref<engine::SceneObject>> _messagesHolder;
    std::shared_ptr<const SkinDto> _currentSkin;

private:
    REFLECT(IRedirectPopup);
    engine::Task<void> LoadIcon(std::string skinId);
};

/// A skin sold in the daily black market.
class UnlockInBlackMarketPopup : public IRedirectPopup {
public:
    uiflow::UIIds Id() const override { return uiflow::UIIds::UnlockInBlackMarketPopup; }
    void Open(std::shared_ptr<const SkinDto> skin) override;
    void ClickRedirect() override;

private:
    REFLECT(UnlockInBlackMarketPopup);
};

/// A skin in a special offer of the shop.
class UnlockInSpecialOffersPopup : public IRedirectPopup {
public:
    uiflow::UIIds Id() const override { return uiflow::UIIds::UnlockInSpecialOffersPopup; }
    void Open(std::shared_ptr<const SkinDto> skin) override;
    void ClickRedirect() override;

private:
    REFLECT(UnlockInSpecialOffersPopup);
};

/// A skin won in the special events.
class UnlockInEventPopup : public IRedirectPopup {
public:
    uiflow::UIIds Id() const override { return uiflow::UIIds::UnlockInEventPopup; }
    void Open(std::shared_ptr<const SkinDto> skin) override;
    void ClickRedirect() override;

    engine::Ref<engine::ui::Text> _getThisInLabel;
    engine::Ref<UnlockCondition> eventUnlock;

private:
    REFLECT(UnlockInEventPopup);
};

/// A skin won in the tournaments.
class UnlockInTournamentPopup : public IRedirectPopup {
public:
    static constexpr const char* FEATURE_NAME = "tournament";

    uiflow::UIIds Id() const override { return uiflow::UIIds::UnlockInTournamentPopup; }
    void Open(std::shared_ptr<const SkinDto> skin) override;
    void ClickRedirect() override;

private:
    REFLECT(UnlockInTournamentPopup);
};

/// A skin waiting on the trophy road. While the road is open, its available look says whether
/// the player's best trophies have reached the skin's level yet, or how many it takes.
class UnlockInTrophyRoadPopup : public IRedirectPopup {
public:
    uiflow::UIIds Id() const override { return uiflow::UIIds::UnlockInTrophyRoadPopup; }
    void Open(std::shared_ptr<const SkinDto> skin) override;
    void ClickRedirect() override;

    /// The pill of the available look and its label: green once the skin's level is reached,
    /// gold while it is still ahead.
    engine::Ref<engine::ui::Image> availablePill;
    engine::Ref<engine::ui::Text> availableLabel;

private:
    REFLECT(UnlockInTrophyRoadPopup);
};

}  // namespace game

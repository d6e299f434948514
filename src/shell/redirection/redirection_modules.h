#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"
#include "gamedata/tables/chest_tables.h"
#include "gamedata/tables/collection_tables.h"
#include "ui/flow/payload.h"
#include "ui/flow/ui_flow_manager.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace game::events {
class AGameEvent;
class RollingOfferItem;
}  // namespace game::events

namespace game {

class Currency;
class League;
class ResourceAssetCenter;
class TrophyRoadManager;
class ChestInventoryResource;
namespace gamedata {
class ItemModelLocalizationCenter;
}

namespace shell {

using RedirectionRow = gamedata::SerializedRedirectionItem;

/// Sends "redirection_clicked" for a tap on a place or on the item panel's button, with the
/// popup's parameters of the item.
void SendRedirectionClickAnalytics(bool available, bool inHallOfFame, const std::string& type,
                                   const uiflow::AnalyticsParams& params);

/// One entry of the redirection popup's list: a place where the item can be obtained and a
/// button that leads there. Built from one redirection row by `Init`; a module whose feature the
/// player has not unlocked shows the feature-locked overlay in place of its content.
class ARedirectionModuleUI : public engine::Behaviour {
public:
    virtual std::string AnalyticsRedirectionTypeString() const = 0;
    /// False when the popup must destroy the module at once.
    bool Init(const uiflow::Payload& payload, uiflow::AnalyticsParams params);
    virtual void OnClick();
    virtual bool IsFeatureUnlocked();
    /// The best trophy count that opens the module's feature; 0 means always open.
    virtual int32_t TrophiesToUnlockFeature() = 0;
    const RedirectionRow& Row() const { return _redirection; }

    engine::Ref<engine::ui::Image> moduleImg;
    engine::Ref<engine::ui::Text> titleText;
    engine::Ref<engine::ui::Text> descriptionText;
    engine::Ref<engine::ui::Button> redirectionButton;
    engine::Ref<engine::SceneObject> contentHolder;
    engine::Ref<class FeatureLockedRedirectionModuleUI> featureLockedTemplate;
    engine::Ref<Currency> trophies;
    std::string featureToUnlockLocKey;
    std::string featureToUnlockSprite;

protected:
    virtual bool TryInitDataFromPayLoad() = 0;
    virtual void InitUI() = 0;
    void OnEnable() override;
    void OnDisable() override;

    int32_t BestTrophies() const;
    TrophyRoadManager* TrophyRoad() const;
    int32_t FeatureTrophies(const std::string& featureName) const;
    void SendClickAnalytics(bool available);
    void ShowFlyingText(const std::string& message) const;
    void PlaySelectSound() const;
    /// Closes the redirection popup and everything above it on its layer.
    static void CloseRedirection();

    RedirectionRow _redirection;
    uiflow::AnalyticsParams defaultAnalyticsParams;

private:
    REFLECT(ARedirectionModuleUI);
    bool ShowFeatureLocked();
    engine::Routine RebuildLayoutNextFrame();
    engine::Routine _layoutRebuild;
};

/// Reach a trophy count: leads to the trophy road at that count once the road is open.
class TrophiesRedirectionModuleUI : public ARedirectionModuleUI {
public:
    std::string AnalyticsRedirectionTypeString() const override { return "trophies"; }
    int32_t TrophiesToUnlockFeature() override { return 0; }
    void OnClick() override;

protected:
    bool TryInitDataFromPayLoad() override;
    void InitUI() override;

    int32_t _trophyRoadUnlockStep = 0;
    int32_t _trophiesCount = 0;

private:
    REFLECT(TrophiesRedirectionModuleUI);
};

/// The overlay over a module whose feature is still locked: a trophies module that also shows
/// the feature's picture and name.
class FeatureLockedRedirectionModuleUI : public TrophiesRedirectionModuleUI {
public:
    std::string AnalyticsRedirectionTypeString() const override { return "feature-locked"; }
    void SetupFeatureUI(const std::string& sprite, const std::string& title,
                        const std::string& description);

private:
    REFLECT(FeatureLockedRedirectionModuleUI);
};

/// Reach a league: leads to the trophy road at the league's first count.
class LeagueRedirectionModuleUI : public ARedirectionModuleUI {
public:
    std::string AnalyticsRedirectionTypeString() const override { return "league"; }
    int32_t TrophiesToUnlockFeature() override { return FeatureTrophies("trophyroad"); }
    void OnClick() override;

    engine::Ref<ResourceAssetCenter> resourceAssetCenter;

protected:
    bool TryInitDataFromPayLoad() override;
    void InitUI() override;

private:
    REFLECT(LeagueRedirectionModuleUI);
    std::shared_ptr<League> _league;
};

/// Found in a chest: opens a second redirection popup for the chest over this one.
class ChestRedirectionModuleUI : public ARedirectionModuleUI {
public:
    static constexpr const char* VANITY_CHEST_SPRITE_ID = "chest_vanitychest_alt";

    std::string AnalyticsRedirectionTypeString() const override { return "chest"; }
    int32_t TrophiesToUnlockFeature() override { return 0; }
    void OnClick() override;

    engine::Ref<ResourceAssetCenter> resourceAssetCenter;
    engine::Ref<gamedata::ItemModelLocalizationCenter> itemModelLocalizationCenter;

protected:
    bool TryInitDataFromPayLoad() override;
    void InitUI() override;

private:
    REFLECT(ChestRedirectionModuleUI);
    gamedata::SerializedChest _chest;
    std::shared_ptr<ChestInventoryResource> _chestInventoryResource;
};

/// A level of the XP road, or any level: leads to the XP road.
class XPRoadRedirectionModuleUI : public ARedirectionModuleUI {
public:
    std::string AnalyticsRedirectionTypeString() const override { return "xproad"; }
    int32_t TrophiesToUnlockFeature() override { return FeatureTrophies("xproad"); }
    void OnClick() override;

    std::string reachLevelLocaTextKey = "REACH_LEVEL";
    std::string anyLevelLocaTextKey = "ANY_XP_ROAD_LEVEL";

protected:
    bool TryInitDataFromPayLoad() override;
    void InitUI() override;

private:
    REFLECT(XPRoadRedirectionModuleUI);
    int32_t _levelIndex = -1;
};

/// The chests of the shop: leads to the shop's chests.
class BasicChestsRedirectionModuleUI : public ARedirectionModuleUI {
public:
    std::string AnalyticsRedirectionTypeString() const override { return "basic_chests"; }
    int32_t TrophiesToUnlockFeature() override { return FeatureTrophies("shop"); }
    void OnClick() override;

protected:
    bool TryInitDataFromPayLoad() override { return true; }
    void InitUI() override {}

private:
    REFLECT(BasicChestsRedirectionModuleUI);
};

/// The shop categories a shop module can lead to.
enum class ShopCategory : int32_t {
    Top = 0,
    Gems = 1,
    Gold = 2,
    Tickets = 3,
    Chests = 4,
    BoostPacks = 5,
    BlackMarket = 6
};

/// A category of the shop: asks the shop for its chests first, then for the category.
class ShopRedirectionModuleUI : public BasicChestsRedirectionModuleUI {
public:
    std::string AnalyticsRedirectionTypeString() const override { return "shop"; }
    void OnClick() override;

    ShopCategory category = ShopCategory::Chests;

private:
    REFLECT(ShopRedirectionModuleUI);
};

/// A module whose place is open only at times: a live one shows its countdown and leads there,
/// one that is not live answers a press with a flying text.
class ALiveRedirectionModuleUI : public ARedirectionModuleUI {
public:
    void OnClick() override;
    virtual void RedirectTo() = 0;
    virtual bool IsLive() = 0;
    virtual std::string GetRemainingTimeString() = 0;
    virtual int64_t GetRemainingSeconds() = 0;
    virtual std::string GetNotLiveFlyingText();
    /// The time text in `remainingTimeColor`, or plain when that colour is transparent.
    std::string GetColouredRemainingTimeString();
    virtual std::string GetLiveDescText();

    engine::Ref<engine::SceneObject> liveDescHolder;
    engine::Ref<engine::ui::Text> liveDescText;
    std::string notLiveFlyingTextKey = "REDIRECTION_NOT_LIVE";
    std::string notAvailableTextKey = "REDIRECTION_ENDS_IN";
    std::string placeHolderText = "ENDS_IN";
    engine::render::Color remainingTimeColor{253 / 255.0f, 195 / 255.0f, 44 / 255.0f, 1};
    engine::Ref<engine::ui::Image> liveButtonThemeApplier;
    engine::render::Color liveButtonTheme{0.298f, 0.851f, 0.392f, 1};
    engine::render::Color notLiveButtonTheme{0.72f, 0.75f, 0.82f, 1};

protected:
    void InitUI() override;
    void OnEnable() override;
    void OnDisable() override;
    void ShowFlyingTextNotLive();
    engine::Routine UpdateTimer();

private:
    REFLECT(ALiveRedirectionModuleUI);
    void RefreshLiveText();
    engine::Routine _timer;
    /// Live with a live line: the countdown runs whenever the module is shown.
    bool _counting = false;
};

/// An event (also the daily race and the wheel): live while it runs, or leads to the trophy
/// road while the player still lacks the trophies the event asks.
class EventRedirectionModuleUI : public ALiveRedirectionModuleUI {
public:
    static constexpr const char* WHEELS_SLOT_ID = "treasure_hunt";
    static constexpr const char* SPECIAL_EVENTS_SLOT_ID = "special_events";
    static constexpr const char* REACH_TROPHIES_EVENT = "REACH_TROPHIES_EVENT";
    static constexpr const char* COMING_SOON = "COMING_SOON";
    static constexpr const char* DEFAULT_WHEEL_ID = "fortunewheel";
    static constexpr const char* DAILY_RACE_ID = "dailyrace";

    std::string AnalyticsRedirectionTypeString() const override { return "event"; }
    int32_t TrophiesToUnlockFeature() override { return FeatureTrophies("event"); }
    void RedirectTo() override;
    /// While the player lacks the event's trophies; else while the event is current and its
    /// requirements hold.
    bool IsLive() override;
    std::string GetRemainingTimeString() override;
    /// -1 without an event or for a permanent one.
    int64_t GetRemainingSeconds() override;
    std::string GetLiveDescText() override;

    engine::Ref<engine::SceneObject> animatedClock;

protected:
    bool TryInitDataFromPayLoad() override;
    void InitUI() override;

private:
    REFLECT(EventRedirectionModuleUI);
    /// The wheel's slot, the daily race, the row's target, else a current event paying the item.
    std::shared_ptr<events::AGameEvent> FindEvent() const;

    std::shared_ptr<events::AGameEvent> _gameEvent;
    bool _displayTrophiesRedirection = false;
    int32_t _requiredTrophies = -1;
};

/// A rolling offer of the shop that holds the item.
class OfferRedirectionModuleUI : public ALiveRedirectionModuleUI {
public:
    std::string AnalyticsRedirectionTypeString() const override { return "offer"; }
    int32_t TrophiesToUnlockFeature() override { return FeatureTrophies("shop"); }
    void RedirectTo() override;
    /// While a running special offer holds the item; that offer is kept.
    bool IsLive() override;
    std::string GetRemainingTimeString() override;
    int64_t GetRemainingSeconds() override;

protected:
    bool TryInitDataFromPayLoad() override { return true; }
    void InitUI() override;

private:
    REFLECT(OfferRedirectionModuleUI);

    std::shared_ptr<events::RollingOfferItem> _activeOffer;
};

/// The daily deals of the shop, live while one not bought holds the item.
class DailyDealsRedirectionModuleUI : public ALiveRedirectionModuleUI {
public:
    std::string AnalyticsRedirectionTypeString() const override { return "daily_deals"; }
    int32_t TrophiesToUnlockFeature() override { return FeatureTrophies("shop"); }
    void RedirectTo() override;
    bool IsLive() override;
    /// Until the next deals, at midnight.
    std::string GetRemainingTimeString() override;
    int64_t GetRemainingSeconds() override;

protected:
    bool TryInitDataFromPayLoad() override { return true; }

private:
    REFLECT(DailyDealsRedirectionModuleUI);
};

/// A reward of the current tournament: its best reward, or a chest of a division.
class TournamentRedirectionModuleUI : public ALiveRedirectionModuleUI {
public:
    std::string AnalyticsRedirectionTypeString() const override { return "tournament"; }
    int32_t TrophiesToUnlockFeature() override { return FeatureTrophies("tournament"); }
    void RedirectTo() override;
    bool IsLive() override;
    std::string GetRemainingTimeString() override { return {}; }
    int64_t GetRemainingSeconds() override { return 0; }

    std::string bestLiveLocaTextKey = "IS_ELITE_REWARD";
    std::string bestNotLiveLocaTextKey = "IS_NOT_ELITE_REWARD";
    std::string chestLiveLocaTextKey = "IS_CHEST_TOURNAMENT_REWARD";
    std::string chestNotLiveLocaTextKey = "IS_NOT_CHEST_TOURNAMENT_REWARD";

protected:
    bool TryInitDataFromPayLoad() override;
    void InitUI() override;

private:
    REFLECT(TournamentRedirectionModuleUI);
    bool _isChest = false;
};

/// A reward of the missions and the season pass.
class ChampPassRedirectionModuleUI : public ALiveRedirectionModuleUI {
public:
    static constexpr const char* FeatureNameString = "missions";
    static constexpr const char* MissionEndsInKey = "MISSION_ENDS_IN";

    std::string AnalyticsRedirectionTypeString() const override { return "missions"; }
    int32_t TrophiesToUnlockFeature() override { return FeatureTrophies(FeatureNameString); }
    void RedirectTo() override;
    bool IsLive() override;
    std::string GetRemainingTimeString() override { return {}; }
    int64_t GetRemainingSeconds() override { return 0; }

protected:
    bool TryInitDataFromPayLoad() override { return true; }

private:
    REFLECT(ChampPassRedirectionModuleUI);
};

}  // namespace shell
}  // namespace game

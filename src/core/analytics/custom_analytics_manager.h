#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analytics/analytics_parameters.h"
#include "core/managers/manager.h"
#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace engine::text {
class FontAsset;
}

namespace game {

class ARace;
class Equipment;
class IInventoryResource;
class InventoryItemAnalytics;
class InventoryItemsAnalytics;
class SkinDto;
struct EmojiDisplayEvent;
struct IslandProgressionItem;
namespace emoji {
class EmojiItemData;
}
namespace events {
class AGameEvent;
class PowerGrindEvent;
class StartPowerGrindEvent;
}  // namespace events
namespace tournaments {
struct TournamentEvent;
}
namespace upgrader {
class PowerTrainingContainer;
}
namespace training {
class TrainingManager;
}
namespace deterministic {
class PermaBoostInventoryManager;
}

/// Every analytics event the game sends has an operation here. A feature passes what happened;
/// the operation fills the event's parameters, adds what the player stands at right now (their
/// trophies, gems, league, power, collections, live operations and friends) and hands the event
/// to the analytics hub with a value of 1. Before the hub has started, nothing goes out.
///
/// Every folder of the game reports through this class, so it is declared here, low in the
/// game; the operations that read the features (the context sets, the race sets, the game
/// events, the economy) are defined in src/analytics/catalogue, above every feature they read.
/// A manager held as a data asset: the per-race sets, counters and reported steps start afresh
/// at every start of the main scene. Main thread only.
class CustomAnalyticsManager : public AScriptableManager {
public:
    using Params = pellwick::analytics::AnalyticsParameters;
    using TextParams = engine::OrderedMap<std::string, std::string>;
    using ResourceList = std::vector<std::shared_ptr<IInventoryResource>>;

    static constexpr const char* SEPARATOR = ";";
    static constexpr const char* WEEKLY_THEME_KEY = "theme";
    static constexpr const char* LEAGUE_MODE = "main_league";
    static constexpr const char* EVENT_MODE = "event";
    static constexpr const char* CURRENT_TROPHY_COUNT = "current_trophy_count";
    static constexpr const char* CURRENT_GEMS_COUNT = "current_gems_count";
    static constexpr const char* LANGUAGE = "language";
    static constexpr const char* CURRENT_SUB_LEAGUE = "current_sub_league";
    static constexpr const char* EVENT_BEST_REWARD = "event_best_reward";
    static constexpr const char* EVENT_BEST_REWARD_QUANTITY = "event_best_reward_quantity";
    static constexpr const char* IS_IN_HOF = "is_in_hof";
    static constexpr const char* timesPlayedPrefix = "game.analytics.timesPlayedEvents.";
    static constexpr const char* STARTED_EVENTS_KEY = "game.analytics.startedEvents";
    static constexpr const char* COMPLETED_EVENTS_KEY = "game.analytics.completedEvents";
    static constexpr const char* UNIQUE_ELEMENT_RECEIVED_EVENT_NAME = "element_received";
    static constexpr const char* COMMON_RARITY = "Common";
    static constexpr const char* RARE_RARITY = "Rare";
    static constexpr const char* EPIC_RARITY = "Epic";
    static constexpr const char* LEGENDARY_RARITY = "Legendary";
    static constexpr const char* DEFAULT_VALUE_BEFORE_PRICE = "Loading...";
    static constexpr const char* EMOJI_TOTAL_CLICK_COUNT = "emoji_total_click_count";
    static constexpr const char* EMOJI_CLICK_COUNT = "emoji_click_count_";
    static constexpr const char* TOTAL_PERMA_BOOSTS_USED_COUNT = "total_perma_boosts_used_count";
    static constexpr const char* PERMA_BOOSTS_USED = "perma_boosts_used";
    static constexpr const char* LOG_EMITTER = "CustomAnalyticsManager";

    // Conversion names handed to the conversion-events service.
    static constexpr const char* WELCOME_KIT_PURCHASED = "WelcomeKitPurchase";
    static constexpr const char* SECOND_IAP = "2ndIAP";
    static constexpr const char* THIRD_IAP = "3rdIAP";
    static constexpr const char* FOURTH_IAP = "4thIAP";
    static constexpr int32_t IAP_VALUE_THRESHOLDS_EVENTS[] = {2, 5, 7};
    static constexpr const char* IAP_VALUE_THRESHOLDS_ABOVE_KEY = "iap_:X:_or_more";
    static constexpr const char* IAP_VALUE_THRESHOLDS_UNDER_KEY = "iap_under_:X:";
    static constexpr const char* GENERATE_INVITE_KEY = "generateInvite";
    static constexpr const char* INVITE_DOWNLOADED_KEY = "inviteDownload";
    static constexpr const char* INVITE_VALIDATE_KEY = "inviteValidated";

    // The social keys and events.
    static constexpr const char* SOCIAL_ID_PARAM = "social_id";
    static constexpr const char* FRIEND_ID_PARAM = "friend_id";
    static constexpr const char* INVITATION_ID_PARAM = "invitation_id";
    static constexpr const char* INVITATION_PAGE_PARAM = "invitation_page";
    static constexpr const char* INVITATION_TYPE_PARAM = "invitation_type";
    static constexpr const char* INVITING_USER_ID_PARAM = "inviting_user_id";
    static constexpr const char* IS_INVITER_PARAM = "is_inviter";
    static constexpr const char* IS_REFERRAL_PARAM = "is_referral";
    static constexpr const char* FRIENDS_COUNT_PARAM = "friends_count";
    static constexpr const char* NEW_INVITEES_COUNT_PARAM = "new_invitees_count";
    static constexpr const char* FB_CONNECTED_PARAM = "fb_connected";
    static constexpr const char* PREVIOUS_ITEM_ID_PARAM = "previous_item_id";
    static constexpr const char* NEW_ITEM_ID_PARAM = "new_item_id";
    static constexpr const char* ITEM_TYPE_PARAM = "item_type";
    static constexpr const char* CLICK_SHARE_INVITATION_KEY = "click_share_invitation";
    static constexpr const char* ADDED_EARLY_FRIEND_KEY = "added_early_friend";
    static constexpr const char* ADDED_FRIEND_KEY = "added_friend";
    static constexpr const char* REMOVED_FRIEND_KEY = "removed_friend";
    static constexpr const char* CONNECT_FACEBOOK_KEY = "connect_facebook";
    static constexpr const char* DISCONNECT_FACEBOOK_KEY = "disconnect_facebook";
    static constexpr const char* UPDATE_PROFILE_ELEMENT_KEY = "update_profile_element";

    CustomAnalyticsManager();
    ~CustomAnalyticsManager() override;

    // ---- Shared builders: each writes into the set it is given ----

    /// The game context: trophies, gems, language, league, the endless island, the sub-league,
    /// total power, the collection counts and the live operations; every key overwrites.
    void PushEventAnalytics(Params& set);
    /// Writes the game context into `set` (a new one when absent) and sends it.
    void CustomEventAnalyticsWrapper(std::string_view eventName, Params* set = nullptr);
    void CustomEventAnalyticsWrapper(std::string_view eventName, Params&& set) {
        CustomEventAnalyticsWrapper(eventName, &set);
    }
    /// Writes the resource context into `set` (whose power keys and theme win) and sends it.
    void CustomResourceEventAnalyticsWrapper(std::string_view eventName, Params& set);
    /// The social set, then the game context, then the send.
    void SocialEventsWrapper(std::string_view eventName, Params* set = nullptr);
    /// The endless island keys, written only while the player is past the road's end; else the
    /// set keeps what it holds.
    void FillEndlessAnalytics(Params& set);
    void FillEndlessAnalytics(TextParams& set);
    void ClearEndlessAnalytics(Params& set);
    void AddCollectionCountParameters(Params& set);
    /// "live_ops": the available live events' ids and the running live-operations game events'
    /// ids joined by ";"; nothing when there is none.
    void AddLiveOpsParameters(Params* set);
    Params& AddSocialParameters(Params& set);
    void AddWeeklyThemeIfNotPresent(Params& set);
    /// The first tournament's ids, or the four keys as absent values when there is none.
    void AddTournamentIdAnalytics(Params& set);
    void AddEventTimerAnalytics(Params& set, events::AGameEvent& gameEvent);
    /// "total_diorama_count" and "diorama_completed_count" of the hall of fame.
    void AddHofParameters(Params& set);
    /// The resource ids and the quantities, each joined by ";".
    static std::pair<std::string, std::string> GenerateRewardListFromItemModels(
        const ResourceList& resources);
    static std::pair<std::string, std::string> GenerateRewardListFromItemModels(
        const std::shared_ptr<IInventoryResource>& resource);
    /// The same two lists into `ids` and `quantities`, in their room.
    static void WriteRewardList(const ResourceList& resources, std::string& ids,
                                std::string& quantities);
    /// A new default training container read from the inventory; none before the training has
    /// started.
    std::unique_ptr<upgrader::PowerTrainingContainer> GetPowerTrainingContainer();
    int32_t GetChampPowerLevel(upgrader::PowerTrainingContainer* container = nullptr);
    static int32_t GetChampRunLevel(const upgrader::PowerTrainingContainer& container);
    static int32_t GetChampSwimLevel(const upgrader::PowerTrainingContainer& container);
    static int32_t GetChampClimbLevel(const upgrader::PowerTrainingContainer& container);
    static int32_t GetChampFlyLevel(const upgrader::PowerTrainingContainer& container);
    /// The resource context without the sub-league and without a send.
    void PopulateResourceEventParams(Params* set);
    /// "0" to "3" as "Common" to "Legendary"; any other text as it stands.
    static std::string GetRarityFromAssetRarity(const std::string& assetRarity);

    // ---- Progression and game events ----

    void SendStartIslandEventAnalytics(const IslandProgressionItem* progression = nullptr);
    void SendEndIslandEventAnalytics(const IslandProgressionItem& progression);
    void SendStartCycleEventAnalytics();
    void SendCompleteCycleEventAnalytics(const IslandProgressionItem& progression);
    void SendIslandEventAnalytics(Params* set, std::string_view eventName,
                                  const IslandProgressionItem* progression);
    void SendCycleEventAnalytics(Params* set, std::string_view eventName,
                                 const IslandProgressionItem* progression);
    /// "game_event_start", once per event run, from its first level only.
    void StartNewEvent(events::AGameEvent& gameEvent, Params* set = nullptr);
    /// "game_event_end" with "TIMEOUT", for an event whose start was reported.
    void EndTimerEvent(events::AGameEvent& gameEvent);
    /// "game_event_end" with "COMPLETE", once per event id for the life of the save.
    void CompleteEvent(events::AGameEvent& gameEvent);
    /// The ids of the events whose start was reported and whose end was not.
    std::string StartedEvents() const;
    std::string CompletedEvents() const;
    /// Whether `eventId` is among the ids of a started- or completed-events text.
    static bool ContainsEventId(const std::string& text, const std::string& eventId);
    static std::string RemoveEventId(const std::string& text, const std::string& eventId);
    static std::string AppendEventId(const std::string& text, const std::string& eventId);
    void OnTournamentEventReceive(tournaments::TournamentEvent tournamentEvent);
    void TournamentWrapperAnalytics(const tournaments::TournamentEvent& tournamentEvent,
                                    std::string_view eventName, bool addPlayerResults,
                                    Params* set = nullptr);
    void OnStartTournamentAnalytics(const tournaments::TournamentEvent& tournamentEvent);
    void OnEndTournamentAnalytics(const tournaments::TournamentEvent& tournamentEvent);
    void OnStartTournamentStepAnalytics(const tournaments::TournamentEvent& tournamentEvent);
    void OnEndTournamentStepAnalytics(const tournaments::TournamentEvent& tournamentEvent);
    /// The training reports. A bag collected with its whole duration left was never reported
    /// as started, and an end with time left is a speed-up.
    void StartTrainingAnalytics(const std::string& packId, const std::string& rarity,
                                int32_t durationSeconds);
    void EndTrainingAnalytics(const std::string& packId, const std::string& rarity,
                              int32_t durationSeconds, bool speedUp, bool neverStarted);
    /// "queue_training": a bag was queued behind the one in training; a count above 1 is a
    /// replacement of the bag queued before.
    void OnTrainingBagQueued(const std::string& queuedPackId, const std::string& mainPackId,
                             const std::string& mainTimeLeft, const std::string& mainTotalTime,
                             int32_t queueingCount);
    /// "theme_change" with the weekly theme manager's own keys, then the game context.
    void SendGeneratedWeekAnalytics(const Params& weeklyParameters);

    // ---- Economy ----

    void OnResourceReceive(InventoryItemAnalytics& record);
    void OnResourceReject(InventoryItemAnalytics& record);
    void OnResourceUnlock(InventoryItemAnalytics& record);
    void OnResourceSpend(InventoryItemAnalytics& record);
    void OnResourcePackReceive(InventoryItemsAnalytics& record);
    void OnDuplicateResourceReceive(const std::string& duplicatedResourceId,
                                    const IInventoryResource* compensation,
                                    const std::string& funnelId);
    void UnlockEquipment(std::shared_ptr<Equipment> gadget);
    void UnlockSkin(const std::shared_ptr<const SkinDto>& skin);
    void UnlockEmoji(const emoji::EmojiItemData& emoji);
    void UniqueItemReceived(const std::string& itemId, const std::string& category,
                            int32_t rarityOrder);
    /// "mode" and, in the event lobby, the current game event's keys; nothing after the shop.
    void FillGameModeParameters(Params& set);
    void OnUpgradeEquipmentAnalytics(std::shared_ptr<Equipment> gadget);
    void Upgrade(int32_t value, const std::string& upgradeName, const std::string& upgradeType);
    void ChangeSkin(const std::shared_ptr<const SkinDto>& skin);
    void SendEmojiReplaceEvent(const std::string& oldEmojiId, const std::string& newEmojiId);
    void LogMissingPurchasePrice(const std::string& bundleId, const std::string& offerId);
    void LogNullIAPPurchaseData();
    /// Whether a glyph of the store price is missing from every font of the text's font; asked
    /// once per run, the first time the price is not the "Loading..." placeholder.
    bool CheckIsMissingCharacterAnalytics(const engine::text::FontAsset* font,
                                          const std::string& priceText);
    void SendPackPurchased(const std::string& purchaseSource);
    void SendNthIAPPurchasedConversionEvent(int32_t count);
    void SendIAPValueConversionEvent(float amountInUsd);
    /// "impression_rewarded": a rewarded-video button was shown at `location`.
    void OnRewardedVideoImpression(const std::string& funnelId, const std::string& source,
                                   const std::string& location);
    /// "clicked_rewarded": the player asked for a rewarded video; the funnel id is that of the
    /// impression at the location, when there was one.
    void OnRewardedVideoClicked(const std::optional<std::string>& funnelId,
                                const std::string& source, const std::string& location,
                                bool isRewardedReady, bool isInterstitialReady);
    void OnGetCardsClickShop(const Equipment& gadget);
    void OnGetGadgetTrophyRoad(const Equipment& gadget);
    void OnGetGadgetEvent(const Equipment& gadget, const std::string& locationType);

    // ---- Interface, social and settings ----

    /// The popup type a config's analytics type stands for: 0 "action", 1 "information",
    /// 2 "redirection".
    static std::string PopupType(int analyticsType);
    void ButtonClickEvent(const std::string& buttonType, const std::string& location,
                          const std::string& locationType, Params extra = {});
    void SetMusicAnalytics(bool enabled);
    void SetSFXAnalytics(bool enabled);
    void RatePopupButtonClickEvent(bool likesTheApp);
    void OnWidgetClickEvent(const std::string& widgetType, const std::string& elementId);
    void OnSupportOpen();
    void OnSupportOpenFromLoading();
    void OnMailSupportOpenFromLoading();
    /// The lobby's unavailable play button, with the current game event's id and level.
    void TapDisableRaceButton(const events::AGameEvent& gameEvent);
    void TapPlayRaceNotDownloadedButton(const events::AGameEvent& gameEvent);
    void ChangeLanguageAnalytics(const std::string& previousLanguage,
                                 const std::string& newLanguage);
    void ChangeNameAnalytics(const std::string& newName);
    /// "ftue_step_complete", at most once per step name while the main scene lives; the names
    /// share one list with the tutorial's step ids.
    void FtueStepComplete(const std::string& type, int32_t stepId, const std::string& stepName);
    /// "tutorial_step_completed", at most once per step id while the main scene lives.
    void TutorialStepComplete(const std::string& sectionId, const std::string& stepId,
                              int32_t globalIndex, const std::string& description,
                              const std::string& legacyStepName, int32_t legacyStepIndex);
    /// "url_open": a link the player opened, with the addresses it led through.
    void OpenUrlEvent(const std::string& url, const std::string& host,
                      const std::optional<std::string>& location, Params* extra = nullptr);
    /// The game context written into the page's set, handed to the navigation service's
    /// "open menu".
    void OpenPageAnalytics(const std::string& pageName, std::optional<Params> params = {});
    /// "show_popup"; the additional parameters never overwrite the popup's own keys.
    void OpenPopUpAnalytics(const std::string& popupName, const std::string& viewName,
                            int analyticsType, const Params* additional = nullptr);
    void ClosePopupAnalytics(const std::string& popupName, const std::string& viewName,
                             int analyticsType);
    /// "filter_applied" with the filter's own set, the current race's level keys and the
    /// collection, theme and social sets, without the game context.
    void SendFilterAnalytics(Params filterParameters);
    /// "redirection_clicked": a tap on a place of the redirection popup or on its item panel's
    /// button. The extra parameters (the popup's item) never overwrite the three of the tap.
    void OnRedirectionClick(bool available, bool inHallOfFame, const std::string& redirectionType,
                            const Params* extra = nullptr);
    /// `character` is one UTF-16 unit, written also as lower-case hexadecimal.
    void MissingCharacterAnalytics(char16_t character);
    void SendLoadingIssuePopupDisplay(int32_t retryCount, int32_t percentage,
                                      const std::string& error);
    void SendDeleteLocalDataPatchExecuted(int32_t percentage, const std::string& error);
    void OnClickShareInvitation(const std::string& source);
    /// A friend added. The player is the invitee when `isInvitee`; `early` when the friend was
    /// added by the player's own request rather than first seen in the list.
    void OnFriendAdded(const std::string& friendUserId, bool isInvitee,
                       const std::string& invitationType, bool early,
                       const std::string& invitationPage);
    void OnDeleteFriend(const std::string& friendId);
    void OnFacebookConnect(bool connected);
    void OnUpdateProfileElement(const std::string& itemType, const std::string& previousItemId,
                                const std::string& newItemId);
    static std::string GenerateInvitationId(const std::string& inviteeId,
                                            const std::string& inviterId);

    // ---- Start and end of a race ----

    /// "start game clicked" for the race manager's current race.
    void StartRaceClickAnalytics();
    /// "start game" through the arcade service, as the race begins after its intro.
    void StartRaceAnalytics(const ARace& race, float loadingTime);
    void StartRaceAnalytics(const ARace& race, float loadingTime, bool onClick);
    void GenerateDictionaryStartGame();
    void RemovePowergrindParameters(Params& set);
    void FillLevelAnalytics(const ARace& race, Params& set);
    void FillModifiers(const ARace& race, Params& set);
    void FillAiProfile(Params& set);
    bool TryFillChosenModifierAnalytics(Params& set, events::AGameEvent* gameEvent);
    void FillPowerGrindAnalytics(Params& set, const events::PowerGrindEvent& powerGrind);
    void FillPowerGrindGaugeAnalytics(Params& set, const events::PowerGrindEvent& powerGrind);
    void FillPowerGrindCollectibleAnalytics(Params& set, const events::PowerGrindEvent& powerGrind);
    void ResetCameraAnalytics() { _cameraAnalytics.clear(); }
    void StartNewPowerGrindEvent(events::StartPowerGrindEvent& powerGrind);
    /// Fills the end set for the race just run and the rewards it is about to grant.
    void FillEndRaceAnalytics(const ARace& race, const ResourceList& rewards);
    /// "end game" through the arcade service, after the grant.
    void SendEndRaceAnalytics(bool hasWon);
    void GenerateDictionaryEndGame();
    struct EmojisAnalytics {
        std::string names;
        std::string counts;
        int32_t total = 0;
    };
    EmojisAnalytics GetEmojisAnalytics() const;
    /// The sum of the distances between consecutive way gates; -1 (and an error log) for a race
    /// without a placed track.
    float ComputeRaceDistance(const ARace& race);
    void SendCharacterDataEndGame();
    void UpdateEmojiAnalyticsDictionary(EmojiDisplayEvent emojiDisplay);
    /// Counts a switch into the camera mode of that name ("free", "follow").
    void AddCameraAnalytics(const std::string& cameraType);
    std::pair<std::string, std::string> GetCameraAnalytics() const;

    // ---- What tests and the race read back ----
    const Params& StartGameAnalyticsDictionary() const { return _startGameAnalyticsDictionary; }
    const Params& EndGameAnalyticsDictionary() const { return _endGameAnalyticsDictionary; }
    const std::string& PreviousGadget() const { return previousGadget; }

    /// Removes the subscriptions of the start, as the main scene goes.
    void DoDestroy() override;

protected:
    void OnStart() override;

private:
    REFLECT(CustomAnalyticsManager);
    friend struct CustomAnalyticsManagerAccess;

    /// Whether the hub is there to send to.
    static bool HasHub();
    static void Send(std::string_view eventName, const Params& set);
    /// Adds `name` to the steps reported while this main scene lives; false when it was.
    bool TakeFirstReport(const std::string& stepName);
    void PopupAnalytics(std::string_view eventName, const std::string& popupName,
                        const std::string& viewName, int analyticsType, const Params* additional);
    void FillResourceContext(Params& set, bool withSubLeague);
    void FillGameEventKeys(Params& set, events::AGameEvent& gameEvent, bool withBestReward);
    void FillRaceEventBranch(const ARace& race, Params& set, bool endOfRace);
    void FillRaceLeagueBranch(const ARace& race, Params& set, bool endOfRace);
    void StoreStartedEvents(const std::string& text);
    void StoreCompletedEvents(const std::string& text);
    void Subscribe();
    void Unsubscribe();
    void UIFlowManagerOnOpenEvent(const std::string& layerAssetName, bool isPageLayer);
    /// The player's own training levels, read from the inventory now, in a container kept for
    /// the training manager it was made from; null before the training has started.
    upgrader::PowerTrainingContainer* PlayerTrainingContainer();
    /// The player's perma-boosts and levels into `text`, in its room.
    void WritePermaBoosts(std::string& text);
    /// The end set's keys in their order, each with its empty value.
    static void FillEndGameTemplate(Params& set);

    // Scene-set data (the manager's asset).
    /// Collectible kind (its prefab's name) to its analytics id.
    std::map<std::string, std::string> collectiblesAnalyticsID;
    int32_t _runTerrain = 1;
    int32_t _swimTerrain = 2;
    int32_t _climbTerrain = 3;
    int32_t _flyTerrain = 4;

    Params _startGameAnalyticsDictionary;
    Params _endGameAnalyticsDictionary;
    /// The end set's template, made as the scene starts so that the first race's end only takes
    /// it over.
    Params _endGameTemplate;
    /// Room for the keys that the power-grind sets make of a collectible's id.
    std::string _collectibleKey;
    Params _characterDataEndGame;
    engine::OrderedMap<std::string, int32_t> _emojiAnalytics;
    engine::OrderedMap<std::string, int32_t> _cameraAnalytics;
    engine::OrderedMap<std::string, int32_t> _collectiblesCount;
    std::string previousGadget;
    bool _hasPreviousGadget = false;
    bool _missingCharacterAlreadyChecked = false;
    bool _isCurrencyCharacterMissingCached = false;
    std::vector<std::string> _stepsCompletedThisSession;
    /// The player's perma-boosts, made from the tables at the first race end of the scene; their
    /// levels are read from the inventory each time.
    std::unique_ptr<deterministic::PermaBoostInventoryManager> _lazyPermaBoostInventoryManager;
    std::unique_ptr<upgrader::PowerTrainingContainer> _playerTraining;
    engine::Ref<training::TrainingManager> _playerTrainingOf;
    bool _subscribed = false;
};

}  // namespace game

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include "core/events/event_bus.h"
#include "engine/animation/tween.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"
#include "gadgets/screens/lobby_open_type.h"
#include "race/runtime/characters/character_animator.h"
#include "race/runtime/characters/character_update_event.h"
#include "shell/lobby/lobby_champ.h"
#include "ui/flow/ui_flow_behaviours.h"
#include "ui/flow/ui_flow_manager.h"

namespace engine {
class SceneObject;
class Transform;
namespace animation {
class ClipPlayer;
class Sequence;
}  // namespace animation
namespace ui {
class Button;
class CanvasGroup;
class Image;
class RawImage;
class RectTransform;
class ScrollView;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class ARace;
class Equipment;
class EquipmentDescriptionLobbyUi;
class EquipmentEvent;
class EquipmentSlotUI;
class League;
class LobbyEquipmentHandler;
class LobbyModifiersDisplayer;
class LobbyTerrainFilter;
class RaceManager;
class RaceTheme;
class RaceTitleHeaderUI;
class TrophyRoadLevel;
struct RuntimeRaceGenerationParameters;
namespace gamedata {
class UnlockCondition;
}  // namespace gamedata
using gamedata::UnlockCondition;
namespace events {
class EventBusScriptable;
}  // namespace events
namespace uiflow {
class FlyingTextBehaviour;
class GraphicUITheme;
class GraphicUIThemeApplier;
}  // namespace uiflow

/// The lobby's power panel: the champ's power against the power the race recommends, in the
/// look for enough power (index 0 of each list) or too little (index 1).
class LobbyPanelDisplayer : public engine::Behaviour {
public:
    void UpdateDisplay(bool isValid, const std::string& powerValue,
                       const std::string& recommendedPower, const std::string& powerIconId,
                       bool addX);
    void DebugUpdateDisplayTrue() { UpdateDisplay(true, "900", "905", "Star", false); }
    void DebugUpdateDisplayFalse() { UpdateDisplay(false, "900", "905", "Star", false); }

    std::vector<std::string> sprites;
    engine::Ref<engine::ui::Image> labelImage;
    std::vector<engine::render::Color> outlineColors;
    std::vector<engine::render::Color> backgroundColors;
    engine::Ref<engine::ui::Image> outlineImage;
    engine::Ref<engine::ui::Image> backgroundImage;
    engine::Ref<engine::ui::Text> power;
    /// The power's icon, drawn by the text style of the power's icon id.
    engine::Ref<engine::ui::Text> powerIconStyle;
    engine::Ref<engine::ui::CanvasGroup> recommendedCanvasGroup;
    engine::Ref<engine::ui::Text> recommendedText;
    engine::Ref<engine::ui::Text> recommendedPowerIconStyle;
    /// Whether the recommended power shows at all (a general parameter of the game data).
    bool showRecommendedPower = true;

private:
    REFLECT(LobbyPanelDisplayer);
};

/// The race lobby, the stop before a race that the home page or an event page leads to. On it are
/// the next race, its modifiers, the champ's power against the recommended one and the gadgets to
/// choose from, and its start button runs the checks a race start needs, stores the chosen gadget
/// for that race and passes on to the loading of the race.
///
/// One component serves both lobby screens, `LobbyPage` and `LobbyPageEvents`: the open payload
/// (`OpenType`) picks which lobby is built, and the choice is published as `CurrentLobbyType` of
/// the game manager for the race and the end of race. Main thread only.
class LobbyMenu : public uiflow::AUIFlowBehaviour {
public:
    using OpenType = LobbyOpenType;

    static constexpr const char* SELECT_GADGET = "SELECT_GADGET";
    static constexpr const char* LOADING_TIME_KEY = "loading_time";
    static constexpr const char* RACE_UNIQUE_ID_KEY = "race_unique_id";
    static constexpr const char* CHECK_YOUR_CONNECTION_KEY =
        "PLEASE_CHECK_YOUR_INTERNET_CONNECTION";
    static constexpr const char* PREVIOUS_RACE_ID_KEY = "GadgetPickPreviousRaceId";
    static constexpr const char* PREVIOUS_RACE_ITEM_ID_KEY = "GadgetPickPreviousItemId";

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiId; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    // Buttons.
    void OnClickStartRace(bool launchDownload);
    /// An event race starts once its content is on the device; otherwise the player goes back
    /// to the events page with a message.
    void PlayIfRaceAlreadyDownloaded();
    /// Pays the level's price and the event's entry, then hands the race over to the loading
    /// screen (the perk page for a perk-choice event); a price short opens the ticket popup.
    void StartRaceLoading();
    void GoBackToSelectorPageWithDownloadMessage();
    void OnClickStartButton() { OnClickStartRace(true); }
    void OnClickUnAvailablePlayButton();
    void OnClickClose();
    void OnGadgetButtonClick();
    void OnUpgradeEquipmentButtonClicked();
    void OnClickPlayerInfoPower();
    void SkipLobbyIntro();
    /// Gives the lobby the look of `theme`, through its applier.
    void SetTheme(uiflow::GraphicUITheme* theme);

    // What the gadget list reads.
    std::optional<std::string> PreviousRaceId() const;
    std::optional<std::string> PreviousRacePickedItemId() const;
    bool ShowFilteringButtons() const;
    const std::string& CurrentRaceId() const { return _currentRaceId; }
    bool OpenedFromAnotherPage() const { return _openedFromAnotherPage; }
    const std::shared_ptr<Equipment>& CurrentEquipment() const { return _currentEquipment; }
    const std::shared_ptr<TrophyRoadLevel>& CurrentTrophyRoadLevel() const {
        return _currentTrophyRoadLevel;
    }
    OpenType CurrentOpenType() const { return _currentOpenType; }
    float LobbyMenuLoadingTime() const { return _lobbyMenuLoadingTime; }
    LobbyEquipmentHandler* EquipmentHandler() const { return _lobbyEquipmentHandler.Get(); }
    /// Shows the object that tells a terrain filter left no gadget.
    void ShowNoGadgetTerrainFilter(bool shown);
    /// A card of the gadget list was picked: the start button follows its allowed state.
    void OnPickEquipment(EquipmentSlotUI& card);
    /// Puts the gadget list back at its start at the end of this frame.
    engine::Routine ForceResetScroll();
    void StartForceResetScroll();
    /// The parameters of the generated preview shown now; null when none.
    const std::shared_ptr<RuntimeRaceGenerationParameters>& RacePreviewParameters() const {
        return _racePreviewParameters;
    }

    /// A gadget was picked (or none): the description panel, the champ and the cards follow.
    void OnPickNewItem(std::shared_ptr<Equipment> gadget);
    void OnUpgradeEquipment(std::shared_ptr<Equipment> gadget);
    void OnUpgradeClose(const uiflow::Payload& payload);
    /// The race power as the panel shows it: rounded half to even, and never below 4.
    static int32_t RecommendedPower(float racePower);
    /// Fills the power panel for a race of that power.
    void FillChampInfo(float racePower);
    void SetRaceId(const std::string& raceId);

    uiflow::UIIds uiId = uiflow::UIIds::LobbyPage;

    // Scene data.
    engine::Ref<LobbyModifiersDisplayer> modifiersDisplayer;
    engine::Ref<RaceTitleHeaderUI> _raceTitleHeaderUI;
    engine::Ref<LobbyPanelDisplayer> _powerInfo;
    engine::Ref<engine::ui::Button> startRaceButton;
    engine::Ref<engine::SceneObject> availableStartButton;
    engine::Ref<engine::SceneObject> unavailableStartButton;
    engine::Ref<engine::ui::Button> closeButton;
    engine::Ref<engine::ui::Button> gadgetCollectionButton;
    engine::Ref<engine::ui::CanvasGroup> gadgetCollectionButtonCanvasGroup;
    engine::Ref<engine::ui::Button> playerPowerButton;
    engine::Ref<engine::SceneObject> _equipmentListHolderSceneObject;
    engine::Ref<engine::SceneObject> _equipmentInfoHolderSceneObject;
    engine::Ref<engine::SceneObject> _lockInventorySceneObject;
    engine::Ref<engine::SceneObject> _noGadgetAvailableSceneObject;
    engine::Ref<engine::ui::Text> _unlockAtLabel;
    int32_t _equipmentUnlockTrophyCondition = 0;
    engine::Ref<engine::SceneObject> filterHolder;
    engine::Ref<engine::ui::RectTransform> gadgetListTransform;
    /// The list's height without, then with the filter buttons.
    std::vector<float> gadgetListSizes;
    engine::Ref<engine::ui::ScrollView> _gadgetScrollRect;
    engine::Ref<engine::Transform> _equipmentSlotsParent;
    engine::Ref<engine::SceneObject> equipmentSlotHolderTemplate;
    std::vector<engine::Ref<LobbyTerrainFilter>> terrainFilter;
    engine::Ref<engine::SceneObject> _recommandedEquipmentsListHolder;
    engine::Ref<engine::SceneObject> selectedButtonsHolder;
    engine::Ref<engine::ui::CanvasGroup> gadgetButtons;
    engine::Ref<engine::SceneObject> _noGadgetTerrainFilterSceneObject;
    engine::Ref<EquipmentDescriptionLobbyUi> _equipmentDescriptionLobbyUi;
    engine::Ref<engine::ui::RectTransform> _currentEquipmentInfoHolder;
    engine::Ref<engine::ui::CanvasGroup> _currentEquipmentInfoHolderCanvas;
    engine::Ref<engine::ui::RectTransform> _noEquipmentInfoHolder;
    engine::Ref<engine::ui::CanvasGroup> _noEquipmentTextCanvas;
    engine::Ref<engine::ui::Button> upgradeEquipmentButton;
    engine::Ref<engine::ui::Button> skipLobbyIntroButton;
    engine::Ref<engine::SceneObject> playerPowerAnimatedButton;
    engine::Ref<EquipmentEvent> OnPickItemEvent;
    engine::Ref<EquipmentEvent> OnUpgradeItemEvent;
    // The race preview: a hand-made race's picture, or the generated track's texture.
    engine::Ref<engine::ui::Image> racePreview;
    engine::Ref<engine::ui::RawImage> runtimeRacePreview;
    engine::Ref<RaceTheme> previewRaceTheme;
    // The league's look (the theme named by its id), or the fallback for a league without one.
    engine::Ref<uiflow::GraphicUIThemeApplier> graphicUIThemeApplier;
    engine::Ref<uiflow::GraphicUITheme> fallbackUITheme;
    /// Shows the champ, borrowed from the champ views while the lobby is open.
    engine::Ref<engine::ui::RawImage> champRawImage;
    // The entrance, with or without the modifier cards.
    engine::Ref<engine::animation::ClipPlayer> _animation;
    std::string _openAnim;
    std::string _modifierIntroAnim;
    std::string _modifierQuickOpenAnim;
    std::string _modifierOpenAnim;
    std::vector<engine::Ref<engine::SceneObject>> leagueSceneObjectPlayButtons;
    std::vector<engine::Ref<engine::SceneObject>> eventSceneObjectPlayButtons;
    engine::Ref<UnlockCondition> unlockFindingPlayer;
    engine::Ref<UnlockCondition> tutorialDone;
    engine::Ref<UnlockCondition> gadgetButtonUnlockCondition;
    engine::Ref<events::EventBusScriptable> _eventBusScriptable;
    /// The lobby's own flying message, which asks for a gadget before a start.
    engine::Ref<uiflow::FlyingTextBehaviour> _flyingTextBehaviour;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(LobbyMenu);

    RaceManager* Races() const;
    /// Takes the race of the lobby from the race manager; false when the lobby had to leave.
    bool ShowCurrentRace(std::shared_ptr<ARace>& race);
    void OnOpenLeagueLobby();
    void OnOpenEventLobby();
    void SetRacePower();
    bool IsOnChampionTRLobby() const;
    void FillLobbyInfoGeneral(const std::shared_ptr<ARace>& race, const std::string& biomeId,
                              bool updateLastPick);
    void DisplayEquipmentsList(const std::shared_ptr<ARace>& race, bool updateLastPick);
    void InstantiateRacePreview(const ARace& race, const std::string& biomeId);
    void DestroyPreview();
    void ShowCurrentGadgetPanel(bool shown);
    void ShowPlaceholderPanel();
    void UpdateUpgradeOffer();
    void SelectCardsOf(const std::shared_ptr<Equipment>& gadget);
    void PlayEquipGadgetSequence();
    void PlaySwitchGadgetSequence();
    void PlayClip(const std::string& clip);
    void PickDefaultGadget();
    void OnUnEquip();
    void AfterOpenLobby();
    void SetLeagueOrEventButtons(bool league);
    void SetStartAvailable(bool available);
    void SetPreviousPick();
    void ShowFlyingText(const std::string& message);
    /// Leaves the lobby for the page it was opened from, paying nothing.
    void GoBack();
    /// The page the lobby goes back to: the event's own page or the events page for an event
    /// lobby, the home page otherwise.
    uiflow::UIIds BackDestination();
    uiflow::AnalyticsParams OnOpenAnalytics(const uiflow::Payload& payload);
    bool ForceInputInLobby() const;
    void ListenToPicks(bool listen);
    int32_t GetRacePowerLevel(const std::string& profileId);

    OpenType _currentOpenType = OpenType::LOBBY;
    std::string _currentRaceId;
    /// The page closed before the lobby was the mountain quest, which it goes back to.
    bool _backToMountainQuest = false;
    bool _openedFromAnotherPage = false;
    std::string _savedProfile;
    float _savedRacePower = 0;
    int32_t _savedRacePowerLevel = 0;
    float _lobbyMenuLoadingTime = 0;
    std::shared_ptr<Equipment> _currentEquipment;
    size_t _unlockedGadgets = 0;
    std::shared_ptr<League> _currentLeague;
    std::shared_ptr<TrophyRoadLevel> _currentTrophyRoadLevel;
    std::shared_ptr<RuntimeRaceGenerationParameters> _racePreviewParameters;
    glm::vec2 _defaultSizeDeltaNoEquipmentInfoHolder{0};
    engine::animation::Sequence _equipGadgetSequence;
    engine::Owned<LobbyEquipmentHandler> _lobbyEquipmentHandler;
    engine::Routine _resetScroll;
    LobbyChamp _champ;
    bool _listeningToPicks = false;
};

}  // namespace game

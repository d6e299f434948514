/*
 * Runs the in-race page and some smaller race widgets: the rank text, a pooled element placed over
 * a world position, the cheer cooldown and the lobby's loading panel. Opening the page resets its
 * animator, chooses the layout, fills the rule cards and hooks it to the race manager, whose
 * signals then drive the animations, the rank and the countdown; closing it undoes those hooks.
 * The layout number, 0 for the default and 1 for the minimap, picks the page's gadget widget, rank
 * widget and camera image. Text and glyph work is done during the countdown, so that rank changes
 * and the finish find it ready.
 */
#include "race/runtime/hud/in_game_ui.h"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "core/events/event_bus_scriptable.h"
#include "core/gameevents/current_game_event.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/pooling/object_pool_service.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/text/terms.h"
#include "engine/time/clock.h"
#include "engine/ui/first_drawing.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/slider.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/general_config.h"
#include "race/runtime/characters/character_modifier.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/characters/race_lookups.h"
#include "race/runtime/collectibles/race_collectibles.h"
#include "race/runtime/hud/collectible_quantity_display.h"
#include "race/runtime/hud/equipment_in_game_ui.h"
#include "race/runtime/hud/race_rules_displayer.h"
#include "race/runtime/joystick/joystick_game_mode.h"
#include "race/runtime/race.h"
#include "race/runtime/track/camera_manager.h"
#include "race/runtime/track/race_behavior.h"
#include "services/core/services_manager.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_element.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/widgets/ui_state_machine.h"

namespace game {

using uiflow::Localize;
using uiflow::UIFlowManager;

// ---- PlayerPositionUI -----------------------------------------------------------------------

void PlayerPositionUI::UpdateUI(const Character& player) {
    // The ranking that opens a race runs before the racers leave the line and ranks nobody:
    // level at the start, the player shows as first rather than as a blank.
    const int32_t position = std::max(player.currentPosition, 1);
    // Set before the text is tested, so a widget with an animator but no text still shows the rank
    // change.
    if (positionAnimator) positionAnimator->SetInteger(POSITION, position);
    if (!playerPositionText) return;
    // Normally the countdown has prepared the ranks already. This catches an update that comes
    // without it, a change of the terms, or a player who is now in another race, any of which
    // would leave old texts or missing glyphs.
    if (_positionTexts.empty() || _termsRevision != engine::Terms::Revision() ||
        !(_preparedFor == player.currentRace))
        Prepare(player);
    // Ranks count from 1 and the table from 0: an unranked racer's 0 was raised to 1 and reads
    // entry 0, "POSITION_1"; rank 3 reads entry 2, "POSITION_3".
    const auto rank = static_cast<size_t>(position - 1);
    if (rank < _positionTexts.size()) {
        playerPositionText->AssignText(_positionTexts[rank]);
    } else {
        // A rank beyond the table is still shown, at the price of a look-up on each update.
        playerPositionText->SetText(Localize::Translate(fmt::format("POSITION_{}", position)));
    }
}

// The texts come first because the glyphs are made from them. They are translated again only when
// missing or out of date, while the glyph step runs on each call.
void PlayerPositionUI::Prepare(const Character& player) {
    if (_positionTexts.empty() || _termsRevision != engine::Terms::Revision()) PrepareTexts();
    // Recorded even when there is no text to prepare; UpdateUI compares it with the player's race
    // to decide whether to come back here.
    _preparedFor = player.currentRace;
    if (!playerPositionText) return;
    const RaceBehavior* race = player.currentRace.Get();
    // Only ranks that can occur in this race are drawn: with 4 racers, the first 4 texts. The
    // table's size is the upper bound, so the span below cannot run past its end, and without a
    // race just rank 1 is prepared.
    const size_t racers = std::min(race ? race->charactersOnRace.size() : 1, _positionTexts.size());
    engine::ui::PrepareFirstDrawing(*playerPositionText,
                                    std::span<const std::string>(_positionTexts.data(), racers));
}

// Entry i holds the text of rank i + 1, the offset that UpdateUI relies on when it indexes the
// table.
void PlayerPositionUI::PrepareTexts() {
    _positionTexts.resize(RaceManager::MAX_NUMBER_OF_CHARACTERS);
    for (size_t i = 0; i < _positionTexts.size(); ++i)
        _positionTexts[i] = Localize::Translate(fmt::format("POSITION_{}", i + 1));
    // Marks which terms the table was made from. Without it the comparison in UpdateUI and Prepare
    // would keep asking for new translations.
    _termsRevision = engine::Terms::Revision();
}

// The text and the animator are both optional, hence the separate null tests in UpdateUI.
REGISTER_TYPE(PlayerPositionUI, engine::Behaviour) {
    type.Field("playerPositionText", &PlayerPositionUI::playerPositionText, engine::Optional);
    type.Field("positionAnimator", &PlayerPositionUI::positionAnimator, engine::Optional);
}

// ---- InGameUI -------------------------------------------------------------------------------

void InGameUI::Awake() {
    uiflow::AUIFlowBehaviour::Awake();
    _inGameAnimator = GetComponent<engine::animation::Animator>();
    // The buttons of the different layouts share one handler, and an entry of the list may be
    // null. OnDestroy walks the same list to unhook them.
    for (const auto& button : cameraButton) {
        if (button) button->onClick.Add(this, &InGameUI::OnCameraClick);
    }
    if (toggleNamesButton)
        toggleNamesButton->onClick.Add(this, &InGameUI::OnToggleNamesButtonClick);
}

void InGameUI::OnDestroy() {
    // The joystick listener sits on the game event bus, not on the manager, so it is dropped
    // whether or not a manager is still running.
    StopListeningToJoystick();
    for (const auto& button : cameraButton) {
        if (button) button->onClick.Remove(this, &InGameUI::OnCameraClick);
    }
    // Covers a page destroyed without having been closed; after a normal close these removals find
    // nothing left to remove.
    if (RaceManager* manager = Manager()) {
        manager->OnAnimatorTriggerred.Remove(this, &InGameUI::OnAnimatorTriggerred);
        manager->OnPositionUpdated.Remove(this, &InGameUI::OnPositionUpdated);
        manager->OnCountdownStart.Remove(this, &InGameUI::OnCountdownStart);
    }
    uiflow::AUIFlowBehaviour::OnDestroy();
}

RaceManager* InGameUI::Manager() const { return RunningManager<RaceManager>(); }

CameraManager* InGameUI::Cameras() const { return RunningManager<CameraManager>(); }

// Falls back to the default layout when the game data is not there. The enum's value doubles as
// the index into the per-layout lists, so its numbers must keep to the order of those lists.
InGameUI::UiMode InGameUI::CurrentUiMode() const {
    const auto data = gamedata::GameDataLoader::GetGameData();
    return data && data->GeneralConfig().RaceMinimap() ? UiMode::MiniMap : UiMode::Default;
}

// Translated at the first request and then kept. The empty string marks "not looked up yet", and
// the reference returned is to the page's own member, so it must not outlive the page.
const std::string& InGameUI::OnYourGadgetLocalized() {
    if (_onYourGadgetLocalized.empty())
        _onYourGadgetLocalized = Localize::Translate(ON_YOUR_GADGET_KEY);
    return _onYourGadgetLocalized;
}

void InGameUI::OnOpen(const uiflow::Payload&) {
    // The page is kept between races: the finish of the last race, still pending when the page
    // closed, is dropped, what it left shown goes back to rest, and the animations start again
    // from their default state.
    if (_inGameAnimator) {
        // These are the five triggers that OnAnimatorTriggerred can set. One added there belongs
        // in this list too, or it could stay pending into the next race.
        for (const char* trigger : {StartRaceTrigger, StartRaceTutoTrigger,
                                    StartRaceModifierTrigger, EndRace, LeagueName})
            _inGameAnimator->ResetTrigger(trigger);
        _inGameAnimator->Rebind();
    }
    const UiMode mode = CurrentUiMode();
    // The state names must match those set up in the state machine, and the mode here is the same
    // one that Layout() uses to pick widgets.
    if (uiStateMachine) uiStateMachine->SetState(mode == UiMode::MiniMap ? "MiniMap" : "Default");
    ShowRaceRules();
    RaceManager* races = Manager();
    // Both the last race and its result may be missing; the page then opens without the joystick
    // start.
    const RaceBehavior* track = races && races->lastRace ? races->lastRace->Result() : nullptr;
    if (track && track->IsPowerGroundRace()) {
        if (events::EventBus* bus = GameEventBus()) {
            // Removing first keeps a page opened twice from being registered twice, which would
            // handle one record two times.
            bus->RemoveListener(this, &InGameUI::PlayPointerJoytickEvent);
            bus->AddListener(this, &InGameUI::PlayPointerJoytickEvent);
            // StopListeningToJoystick does nothing unless this is set.
            _listensToJoystick = true;
        }
    }
    if (RaceManager* manager = races) {
        manager->OnAnimatorTriggerred.Add(this, &InGameUI::OnAnimatorTriggerred);
        // Unlike the signals around it, this is a single slot: assigning it replaces whoever
        // answered before. That is why OnClose checks the owner before emptying it.
        manager->GetAnimationDuration = engine::Callback<float(RaceManager::AnimationClip)>(
            this, &InGameUI::GetAnimationDuration);
        manager->OnPositionUpdated.Add(this, &InGameUI::OnPositionUpdated);
        manager->OnCountdownStart.Add(this, &InGameUI::OnCountdownStart);
    }
    BindEquipmentWidget();
    UpdateCameraSprite();
}

// Runs at each opening. The cards are built from nothing each time, first from the player's
// modifiers and then, in an event lobby, from the level's restrictions.
void InGameUI::ShowRaceRules() {
    if (!raceIntroModifiersDisplayer) {
        // What is found is stored in the field, so later openings skip the search.
        if (auto* found = GetComponentInChildren<ARaceRulesDisplayer>(true))
            raceIntroModifiersDisplayer = engine::Ref<ARaceRulesDisplayer>(found);
    }
    ARaceRulesDisplayer* rules = raceIntroModifiersDisplayer.Get();
    if (!rules) return;
    // Cleared before the player and the event are looked at, so a race without modifiers or
    // restrictions does not keep the cards of the one before.
    rules->ClearModifiersAndRestrictions();
    RaceManager* manager = Manager();
    const Character* player = manager ? manager->Player() : nullptr;
    const GameManager* game = GameManager::Instance();
    const bool eventLobby = game && game->CurrentLobbyType() == LobbyType::Event;
    const auto gameEvent = eventLobby ? events::CurrentGameEvent::Get() : nullptr;
    if (player && player->characterModifier) {
        // Stays without a value outside perk-choice events, and the modifiers are then added with
        // no replacement description.
        std::optional<std::string> description;
        // A perk-choice racer's perk is on the gadget the player took for it.
        if (gameEvent && gameEvent->ProgressType() == events::GameEventProgressType::PerkChoice)
            description = OnYourGadgetLocalized();
        rules->AddModifiers(player->characterModifier->AllModifiers(), description);
    }
    // Restrictions belong to event levels, so other lobbies stop here with just the modifiers.
    if (!eventLobby) return;
    if (const auto level = events::CurrentGameEvent::CurrentLevel())
        rules->AddRestrictionsOf(level->RestrictionId());
}

void InGameUI::BindEquipmentWidget() {
    // A list shorter than the layout number gives no widget: with one entry, the minimap layout
    // (index 1) binds nothing instead of reading past the end.
    EquipmentInGameUI* widget =
        Layout() < equipmentsInGameUI.size() ? equipmentsInGameUI[Layout()].Get() : nullptr;
    if (!widget) return;
    RaceManager* manager = Manager();
    // The player and the game manager are given the widget independently, so one of them missing
    // does not keep it from the other.
    if (Character* player = manager ? manager->Player() : nullptr) player->SetEquipmentUI(*widget);
    // The gadget states' activators light the widget up through the game manager.
    if (GameManager* game = GameManager::Instance()) game->SetEquipmentInGameUi(widget);
}

void InGameUI::OnClose(const uiflow::Payload&) {
    // Done before the manager is looked up, since the early return below would otherwise leave the
    // page listening on the bus.
    StopListeningToJoystick();
    RaceManager* manager = Manager();
    if (!manager) return;
    manager->OnAnimatorTriggerred.Remove(this, &InGameUI::OnAnimatorTriggerred);
    // Emptied only while it still points to this page. If another owner has taken the slot since,
    // its callback is left alone.
    if (manager->GetAnimationDuration.IsOwnedBy(this)) manager->GetAnimationDuration = {};
    manager->OnPositionUpdated.Remove(this, &InGameUI::OnPositionUpdated);
    manager->OnCountdownStart.Remove(this, &InGameUI::OnCountdownStart);
}

void InGameUI::OnAnimatorTriggerred(RaceManager::AnimatorTrigger trigger) {
    if (!_inGameAnimator) return;
    using Trigger = RaceManager::AnimatorTrigger;
    // Turns the manager's request into the animator's trigger name. A value not listed here
    // changes nothing.
    switch (trigger) {
        case Trigger::Start:
            _inGameAnimator->SetTrigger(StartRaceTrigger);
            break;
        case Trigger::StartTuto:
            _inGameAnimator->SetTrigger(StartRaceTutoTrigger);
            break;
        case Trigger::StartModifiers:
            _inGameAnimator->SetTrigger(StartRaceModifierTrigger);
            break;
        case Trigger::End:
            _inGameAnimator->SetTrigger(EndRace);
            break;
        case Trigger::LeagueName:
            _inGameAnimator->SetTrigger(LeagueName);
            break;
    }
}

// The manager calls this through the slot filled in OnOpen. A missing animator, an unknown clip
// value or a clip the page does not hold gives 0.
float InGameUI::GetAnimationDuration(RaceManager::AnimationClip clip) {
    if (!_inGameAnimator) return 0;
    // Indexed by the enum's value, so the order must stay that of RaceManager::AnimationClip:
    // value 0 reads "Intro" and value 3 "IntroTutorial".
    static constexpr const char* names[] = {"Intro",         "IntroModifiers", "LeagueName",
                                            "IntroTutorial", "InRace",         "EndRace"};
    const auto index = static_cast<size_t>(clip);
    // The conversion to size_t turns a negative value into a huge one, so this single test rejects
    // both ends.
    if (index >= std::size(names)) return 0;
    // A clip is named by its address; the page's clips are files named after the animations.
    for (const auto& held : _inGameAnimator->Clips()) {
        if (!held) continue;
        const std::string_view name = held->name;
        // Keeps what follows the last slash: in "ui/page/Intro" the slash is at 7 and the name
        // starts at 8, "Intro". A name without a slash is compared whole. The match is exact, so
        // "Intro" does not pick up "IntroModifiers".
        const size_t slash = name.rfind('/');
        if (name.substr(slash == std::string_view::npos ? 0 : slash + 1) == names[index]) {
            return held->Length();
        }
    }
    return 0;
}

void InGameUI::OnPositionUpdated(Character& player) {
    // Read once, so the bounds test and the index agree. Only the rank widget of the layout in use
    // is updated.
    const size_t layout = Layout();
    if (layout < playerPositionUI.size() && playerPositionUI[layout]) {
        playerPositionUI[layout]->UpdateUI(player);
    }
}

void InGameUI::OnCountdownStart() {
    // The sound goes first, ahead of the text and glyph work below.
    Play();
    RaceManager* manager = Manager();
    const Character* player = manager ? manager->Player() : nullptr;
    const size_t layout = Layout();
    // Makes the glyphs for this race now; UpdateUI then finds its race already prepared and does
    // not do the work at the first change of rank.
    if (player && layout < playerPositionUI.size() && playerPositionUI[layout])
        playerPositionUI[layout]->Prepare(*player);
    PrepareFinishBanner();
}

void InGameUI::PrepareFinishBanner() {
    // The drawing helpers need a RectTransform. Without a banner, or with another kind of
    // transform, nothing is prepared.
    auto* rect = finishBanner
                     ? dynamic_cast<engine::ui::RectTransform*>(&finishBanner->GetTransform())
                     : nullptr;
    if (!rect) return;
    // Shown for this call only, unseen: its term is written, its text fitted to its box and its
    // glyphs made now, so that the player's finish opens no size of the font for it.
    engine::SceneObject& banner = finishBanner->GetSceneObject();
    // Remembered so that a banner already on show stays on show, and a hidden one goes back to
    // hidden.
    const bool shown = banner.ActiveSelf();
    banner.SetActive(true);
    // Must come before the reservation below, which counts the glyphs of the banner's layout: 7
    // glyphs reserve room for 14, one for each glyph and one for its outline.
    engine::ui::PrepareFirstDrawing(*rect);
    // Its glyphs and their outlines join the page's drawing then: room for them now.
    engine::ui::ReserveDrawing(*rect, 2 * finishBanner->Layout().glyphs.size());
    banner.SetActive(shown);
}

void InGameUI::OnCameraClick() {
    if (CameraManager* cameras = Cameras()) cameras->ToNextCameraMode();
    // After the switch, because the sprite is chosen from the mode the camera manager is in now.
    UpdateCameraSprite();
}

void InGameUI::UpdateCameraSprite() {
    const size_t layout = Layout();
    CameraManager* cameras = Cameras();
    if (!cameras || layout >= cameraImage.size() || !cameraImage[layout]) return;
    // Free mode has its own sprite; any other mode shows the follow sprite.
    cameraImage[layout]->SetSprite(
        cameras->CurrentCameraMode() == CameraMode::Free ? cameraFreeSprite : cameraFollowSprite);
}

void InGameUI::OnToggleNamesButtonClick() {
    auto* bus = RunningManager<events::EventBusScriptable>();
    // The event carries no state, so whoever handles it must keep track of whether the names are
    // showing.
    if (bus) bus->GetEventBus().DispatchEvent(ToggleNamesDisplayEvent{});
}

void InGameUI::PlayPointerJoytickEvent(PointerJoystickEvent& event) {
    // A record without the joystick held is ignored and the page goes on listening.
    if (!event.isHolding) return;
    // Stops before starting the race, so that the records that follow while the joystick is still
    // held cannot start it again.
    StopListeningToJoystick();
    if (RaceManager* manager = Manager()) manager->StartRace();
}

void InGameUI::StopListeningToJoystick() {
    // Called on close, on destruction and when the joystick starts the race; the flag lets the
    // later calls return at once.
    if (!_listensToJoystick) return;
    _listensToJoystick = false;
    if (events::EventBus* bus = GameEventBus()) {
        bus->RemoveListener(this, &InGameUI::PlayPointerJoytickEvent);
    }
}

void InGameUI::Play() {
    // An empty id means that the page has no countdown sound.
    if (countdownClipId.empty()) return;
    auto* sounds = RunningManager<uiflow::SoundManager>();
    if (sounds) sounds->PlaySfx(countdownClipId, uiflow::SfxTag::UI);
}

// The references are optional, which is why the methods above test them before use. The three
// methods are registered under their names, so renaming one means finding what calls it by name.
REGISTER_TYPE(InGameUI, uiflow::AUIFlowBehaviour) {
    type.Field("equipmentsInGameUI", &InGameUI::equipmentsInGameUI, engine::Optional);
    type.Field("playerPositionUI", &InGameUI::playerPositionUI, engine::Optional);
    type.Field("uiStateMachine", &InGameUI::uiStateMachine, engine::Optional);
    type.Field("cameraButton", &InGameUI::cameraButton, engine::Optional);
    type.Field("cameraImage", &InGameUI::cameraImage, engine::Optional);
    type.Field("cameraFreeSprite", &InGameUI::cameraFreeSprite, engine::Optional);
    type.Field("cameraFollowSprite", &InGameUI::cameraFollowSprite, engine::Optional);
    type.Field("toggleNamesButton", &InGameUI::toggleNamesButton, engine::Optional);
    type.Field("countdownClipId", &InGameUI::countdownClipId, engine::Optional);
    type.Field("raceIntroModifiersDisplayer", &InGameUI::raceIntroModifiersDisplayer,
               engine::Optional);
    type.Field("finishBanner", &InGameUI::finishBanner, engine::Optional);
    type.Method("OnCameraClick", &InGameUI::OnCameraClick);
    type.Method("OnToggleNamesButtonClick", &InGameUI::OnToggleNamesButtonClick);
    type.Method("Play", &InGameUI::Play);
}

// ---- SpawnUIElementFromPosition -------------------------------------------------------------

void SpawnUIElementFromPosition::SpawnUIElement(int32_t quantity) {
    // The element is placed inside the page now open on `layer`. With no page open there, or no
    // pool, camera or element to copy, nothing is spawned.
    uiflow::UIConfig* screen = UIFlowManager::GetOpenedConfigOnLayer(layer);
    uiflow::UIFlowElement* element = screen ? screen->InstantiatedElement() : nullptr;
    auto* pool =
        pellwick::services::ServicesManager::Instance().GetService<pool::ObjectPoolService>();
    engine::render::Camera* camera = engine::render::Camera::Main();
    if (!element || !uiElement || !pool || !camera) return;
    auto* parent = element->GetSceneObject().GetComponent<engine::ui::RectTransform>();
    if (!parent) return;
    engine::SceneObject& instance =
        pool->Get(*uiElement, std::chrono::duration<double>(duration), &parent->GetTransform(),
                  pool::ObjectPoolService::LocalPositionRotation::None,
                  collectibles::PowerGrindPoolContextRef());
    // An instance from the pool may still show the count of an earlier use, so the quantity is
    // written at each spawn.
    if (auto* count = instance.GetComponent<ACollectibleQuantityDisplay>())
        count->UpdateQuantity(quantity);
    const glm::vec3 world = GetTransform().Position() + offset;
    const engine::ui::Rect rect = parent->GetRect();
    // The camera is projected with the proportions of the parent's rectangle, so that the result
    // fits that rectangle. A height of 0 uses 1 instead of dividing by it.
    const float aspect = rect.Size().y > 0 ? rect.Size().x / rect.Size().y : 1;
    const glm::vec4 clip = camera->ViewProjection(aspect) * glm::vec4(world, 1);
    if (clip.w <= 0) return;
    const glm::vec2 ndc{clip.x / clip.w, clip.y / clip.w};
    // Maps -1..1 to the parent's rectangle. With a minimum of (-960, -540) and a size of (1920,
    // 1080), (0.5, 0) becomes the shares (0.75, 0.5) and lands at (480, 0); (0, 0) lands in the
    // centre.
    const glm::vec2 local = rect.Min() + (ndc * 0.5f + 0.5f) * rect.Size();
    if (auto* placed = instance.GetComponent<engine::ui::RectTransform>()) {
        placed->SetLocalPosition(glm::vec3(local, 0));
    }
}

REGISTER_TYPE(SpawnUIElementFromPosition, engine::Behaviour) {
    type.Field("layer", &SpawnUIElementFromPosition::layer, engine::Optional);
    type.Field("uiElement", &SpawnUIElementFromPosition::uiElement, engine::Optional);
    type.Field("offset", &SpawnUIElementFromPosition::offset, engine::Optional);
    type.Field("duration", &SpawnUIElementFromPosition::duration, engine::Optional);
    type.Method("SpawnUIElement", &SpawnUIElementFromPosition::SpawnUIElement);
}

// ---- CheerUpManager -------------------------------------------------------------------------

void CheerUpManager::ResetCheerUp() {
    // Start calls this too, so the button begins on cooldown and the first cheer has to be waited
    // for.
    lastCheerUp = static_cast<float>(engine::Clock::Time());
    cheerUpAvailable = false;
    onCheerUpNotAvailable.Invoke();
    // Translated once per reset and kept, because UpdateUI needs them at each fixed step.
    localizedCooldownTextSuffix = Localize::Translate(cooldowTextSuffix);
    localizedCooldownTextFilled = Localize::Translate(cooldowTextFilled);
}

void CheerUpManager::UpdateUI() {
    if (!useCheerUp) return;
    const float elapsed = static_cast<float>(engine::Clock::Time()) - lastCheerUp;
    // The part of the cooldown that has passed: 2 seconds of 5 give 0.4. A cooldown of 0 or less
    // counts as complete and avoids the division.
    const float share = cheerUpCoolDown > 0 ? elapsed / cheerUpCoolDown : 1;
    if (useSlider) {
        if (cooldownSlider) cooldownSlider->SetValue(share);
    } else if (cooldownFill) {
        cooldownFill->SetFillAmount(share);
    }
    // The flag makes the signal fire once per cooldown, not at each step after its end;
    // ResetCheerUp arms it again.
    if (elapsed >= cheerUpCoolDown && !cheerUpAvailable) {
        cheerUpAvailable = true;
        onCheerUpAvailable.Invoke();
    }
    if (!cooldownText) return;
    // Counts down with one decimal: 1.8 seconds into a cooldown of 5 shows 3.2 and the suffix.
    // From the end of the cooldown on, the filled text replaces the number.
    cooldownText->SetText(
        elapsed >= cheerUpCoolDown
            ? localizedCooldownTextFilled
            : fmt::format("{:.1f}{}", cheerUpCoolDown - elapsed, localizedCooldownTextSuffix));
}

REGISTER_TYPE(CheerUpManager, engine::Behaviour) {
    type.Field("useCheerUp", &CheerUpManager::useCheerUp, engine::Optional);
    type.Field("cheerUpCoolDown", &CheerUpManager::cheerUpCoolDown, engine::Optional);
    type.Field("cooldownText", &CheerUpManager::cooldownText, engine::Optional);
    type.Field("cooldowTextSuffix", &CheerUpManager::cooldowTextSuffix, engine::Optional);
    type.Field("cooldowTextFilled", &CheerUpManager::cooldowTextFilled, engine::Optional);
    type.Field("useSlider", &CheerUpManager::useSlider, engine::Optional);
    type.Field("cooldownSlider", &CheerUpManager::cooldownSlider, engine::Optional);
    type.Field("cooldownFill", &CheerUpManager::cooldownFill, engine::Optional);
    type.Method("OnCheerUp", &CheerUpManager::OnCheerUp);
    type.Method("ResetCheerUp", &CheerUpManager::ResetCheerUp);
}

// ---- LoadingLobbyRacePanel ------------------------------------------------------------------

void LoadingLobbyRacePanel::SetLoading(bool isLoading) {
    // A call with true restarts the loading clip even when the panel is already loading, and the
    // state is set even without an animation.
    if (isLoading) {
        if (selfAnimation) {
            selfAnimation->Stop();
            selfAnimation->Play(loadingStateAnimationName);
        }
        _isLoading = true;
        return;
    }
    // Only a load that was begun can be completed, so a repeated or early false does not play the
    // closing clip.
    if (!_isLoading) return;
    if (selfAnimation) selfAnimation->Play(loadingCompleteAnimationName);
    _isLoading = false;
}

REGISTER_TYPE(LoadingLobbyRacePanel, engine::Behaviour) {
    type.Field("selfAnimation", &LoadingLobbyRacePanel::selfAnimation, engine::Optional);
    type.Field("loadingStateAnimationName", &LoadingLobbyRacePanel::loadingStateAnimationName,
               engine::Optional);
    type.Field("loadingCompleteAnimationName", &LoadingLobbyRacePanel::loadingCompleteAnimationName,
               engine::Optional);
    type.Method("SetLoading", &LoadingLobbyRacePanel::SetLoading);
}

}  // namespace game

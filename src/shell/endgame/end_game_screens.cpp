/*
 * Shows the outcome of a race: the leaderboard and its rows, the music and theme of the result
 * screen, the popups behind it, a counting trophy label and the champ's pose. Screens take their
 * data from the payload given to `OnOpen`. Leaderboard rows are filled in two stages:
 * `PrepareRows` writes and draws them hidden before the finish, then `OnOpen` numbers the
 * finishers, resets the rows, moves prepared rows to their racers' places and writes what differs.
 * Notices from the race manager send later finishers down the same path. The racers'
 * `currentPosition` and the static `OverridePlayerPowerValue` are shared state that must be set
 * before a row is filled.
 */
#include "shell/endgame/end_game_screens.h"

#include <algorithm>
#include <charconv>

#include "collection/skins/champ_dresser.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/resources/resource_asset_center.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/first_drawing.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "events/core/game_event.h"
#include "events/core/game_event_kinds.h"
#include "events/levels/game_event_level.h"
#include "gadgets/equipment.h"
#include "gamedata/tables/misc_tables.h"
#include "inventory/currencies/currency.h"
#include "inventory/rewards/gauge_reward_road.h"
#include "inventory/rewards/leaderboard_reward.h"
#include "progression/road/trophy_road_widget.h"
#include "progression/screens/training_widgets.h"
#include "progression/training/power_training_container.h"
#include "progression/training/training_manager.h"
#include "progression/trophyroad/trophy_road_data_generator.h"
#include "race/opponents/character_data.h"
#include "race/runtime/characters/character_animator.h"
#include "race/runtime/characters/character_modifier.h"
#include "race/runtime/characters/dynamic_character_manager.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/race_manager.h"
#include "race/simulation/modifiers/display_modifiers.h"
#include "rewards/displayer/resource_displayer.h"
#include "rewards/wheel/random_wheel.h"
#include "shell/lobby/lobby_modifiers.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/themes/graphic_ui_theme.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/widgets/rank_display_handler.h"

namespace game {

using uiflow::Payload;
using uiflow::UIFlowManager;
using uiflow::UIIds;

// Looks up a key made from the place, such as `POSITION_3` for third, and falls back to the bare
// digits ("3") when the translation comes back empty.
std::string PositionToString(int32_t position) {
    std::string words = uiflow::Localize::Translate("POSITION_" + std::to_string(position));
    return words.empty() ? std::to_string(position) : words;
}

// ---- EndGameUI ----

void EndGameUI::OnOpen(const Payload& payload) {
    // Closed before the payload is checked, so the leaderboard goes away even when there is no
    // result to show.
    UIFlowManager::CloseElement(UIIds::InGameLeaderboard);
    const EndGameOpenParam* param = payload.TryAs<EndGameOpenParam>();
    if (!param) return;
    if (GameManager* game = GameManager::Instance()) {
        if (auto* sounds = game->GetManager<uiflow::SoundManager>()) sounds->PlayMainMenuMusic();
    }
    if (themeApplier && defaultTheme) themeApplier->ApplyTheme(defaultTheme.Get());
    // The same payload is handed on unchanged: the popup opened here reads the same
    // `EndGameOpenParam` itself.
    if (param->isMainLeague) {
        UIFlowManager::OpenElement(UIIds::ProgressionPopUp, payload);
        return;
    }
    UIFlowManager::OpenElement(UIIds::EventProgressionPopup, payload);
}

// Applies the theme of the first entry for this type that has one. An entry without a theme is
// passed over, so a later entry of the same type can still match; with no match the default theme
// is applied.
void EndGameUI::ApplyThemeFromEventType(events::GameEventProgressType type) {
    if (!themeApplier) return;
    for (const EventTypeTheme& entry : eventTypeToUIThemes) {
        if (entry.gameEventType != type || !entry.theme) continue;
        themeApplier->ApplyTheme(entry.theme.Get());
        return;
    }
    if (defaultTheme) themeApplier->ApplyTheme(defaultTheme.Get());
}

// ---- EndGameChampView ----

DynamicCharacterRenderer* EndGameChampView::FindChamp() {
    // Asks the running manager for the posed champ at each call and keeps no pointer here. Null
    // when there is no manager, no posed object or no renderer on it, so callers must check.
    auto* endGame = RunningManager<EndGameManager>();
    engine::SceneObject* champ = endGame ? endGame->playerEndGame.Get() : nullptr;
    return champ ? champ->GetComponent<DynamicCharacterRenderer>() : nullptr;
}

// ---- EndgameCharacter ----

void EndgameCharacter::OnEnable() {
    // Runs each time the object is enabled, so showing the champ again dresses it again and puts
    // it back in its idle state.
    CharacterAnimator* champ = characterAnimator.Get();
    if (!champ) return;
    DressChampIn(*champ, nullptr, true);
    champ->SetIdleState(IdleType::IDLE);
}

// ---- LeaderBoardCharacter ----

void LeaderBoardCharacter::Awake() { MakeTrophyOptionTables(); }

// Fills the sign and colour used for a change of zero, indexed by `ZeroTrophyOption` cast to a
// number: the order here must match that enum. Both `Awake` and `SetTrophiesValue` call it,
// whichever comes first, and `_tablesMade` makes the second call do nothing.
void LeaderBoardCharacter::MakeTrophyOptionTables() {
    if (_tablesMade) return;
    _tablesMade = true;
    _signByTrophyOption[0] = "+";
    _signByTrophyOption[1] = "-";
    _signByTrophyOption[2] = "+";
    _colorByTrophyOption[0] = positiveTrophies;
    _colorByTrophyOption[1] = negativeTrophies;
    _colorByTrophyOption[2] = neutralTrophies;
}

// Tells both displayers ahead of time which kind of resource they will get, matching what
// `FillIdentity` later sets on them: a coach icon and a gadget.
void LeaderBoardCharacter::PrepareViews() {
    if (profileImage) profileImage->Prepare(rewards::ResourceDisplayerType::CoachIcon);
    if (equipmentDisplayer) equipmentDisplayer->Prepare(rewards::ResourceDisplayerType::Gadget);
}

// Clears `_isSet`, so the row can be moved and filled again, and hides it. `_character` and
// `_shown` are kept on purpose: they let `ArrangeRows` find the row prepared for a racer and let
// `FillIdentity` skip writing the same content.
void LeaderBoardCharacter::Reset() {
    _isSet = false;
    SetActive(false);
}

void LeaderBoardCharacter::SetActive(bool active) { GetSceneObject().SetActive(active); }

// False for a row that has not been given a racer yet.
bool LeaderBoardCharacter::IsPlayer() const {
    const Character* character = _character.Get();
    return character && character->isPlayer;
}

// Reads the place stored on the racer, so `MakeOrderedList` must have numbered the finishers
// before.
void LeaderBoardCharacter::SetRank(const Character& character) {
    if (rankDisplayer) rankDisplayer->SetRank(character.currentPosition);
}

// Does a row's costly work before the finish. It pays off when `FillIdentity` later finds the same
// values and returns early, so `playerPower` should equal the power the leaderboard opens with; a
// different one makes the row write itself again.
void LeaderBoardCharacter::PrepareIdentity(Character& character, int32_t playerPower) {
    // Filled before it wakes, as at the finish; shown once while the popup is hidden, the row
    // wakes now rather than at the finish.
    FillIdentity(character, true, playerPower);
    SetActive(true);
    // Drawn once now, unseen, at the sizes the finish shows it at: its texts are laid out and
    // its glyphs and pictures made. The place and the gain, set at the finish, keep room for
    // any of theirs.
    if (trophiesToWin) trophiesToWin->KeepRoom(kGainRoom);
    if (rankDisplayer)
        if (auto* rank = rankDisplayer->GetComponent<engine::ui::Text>()) rank->KeepRoom(kGainRoom);
    if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(&GetTransform()))
        engine::ui::PrepareFirstDrawing(*rect);
    SetActive(false);
}

// Gathers what the row is to show, compares it with `_shown`, the record of what it shows already,
// and touches the widgets only on a difference. Anything new the row displays from the racer must
// also join that record, or the early return would hide its change.
void LeaderBoardCharacter::FillIdentity(Character& character, bool raiseToStartingLevel,
                                        int32_t playerPower) {
    static const std::string none;
    // A racer without linked data still gets a row, with an empty name, no icon, no gadget and
    // zeros.
    const std::shared_ptr<CharacterData>& data = character.LinkedCharacterData();
    const std::string& coachIcon = data ? data->pickedCoachIcon : none;
    const Equipment* gadget = data ? data->pickedGadget.get() : nullptr;
    int32_t level = 0;
    // The player's gadget level comes from the gadget itself, a rival's from its race data. With
    // `raiseToStartingLevel`, a rival's level 3 on a gadget that starts at 5 is shown as 5;
    // without it, as 3.
    if (gadget) {
        level = character.isPlayer ? gadget->ItemLevel() : data->gadgetLevel;
        if (!character.isPlayer && raiseToStartingLevel)
            level = std::max(level, gadget->StartingLevel());
    }
    const std::string& name = data ? data->characterName : none;
    int32_t power = data ? data->powerLevel : 0;
    const std::string* powerStyle = &none;
    if (auto* trainings = training::TrainingManager::Instance()) {
        upgrader::PowerTrainingContainer& container = trainings->GetPowerTrainingContainer();
        // Held as a pointer rather than a copy: should `UpdateFromInventory` below change
        // `IconId`, the comparison and the text further down see the new value.
        powerStyle = &container.IconId;
        if (character.isPlayer) {
            container.UpdateFromInventory();
            power = playerPower;
        }
    } else if (character.isPlayer) {
        power = playerPower;
    }
    const int32_t trophies = data ? data->trophies : 0;
    // The racer is compared too, not just the values, so two racers with identical data are not
    // taken for one another. `filled` is false until the first fill, which therefore goes through
    // even if all values are blank.
    if (_shown.filled && _character.Get() == &character && _shown.coachIcon == coachIcon &&
        _shown.gadget == gadget && _shown.level == level && _shown.name == name &&
        _shown.power == power && _shown.powerStyle == *powerStyle && _shown.trophies == trophies)
        return;
    _character = &character;
    // The values follow the member order of the record, and the stored name is the raw one, before
    // the placeholder and the translation below.
    _shown = {true, coachIcon, gadget, level, name, power, *powerStyle, trophies};
    const bool hasCoachIcon = !coachIcon.empty();
    // With no icon the displayer is emptied and the default picture takes its place; the two are
    // never asked to show at once.
    if (profileImage) {
        if (hasCoachIcon)
            profileImage->Set(coachIcon, 0);
        else
            profileImage->Clear();
    }
    if (defaultProfileImage) defaultProfileImage->SetActive(!hasCoachIcon);
    if (isPlayerSceneObject) isPlayerSceneObject->SetActive(character.isPlayer);
    // Without a gadget the whole block is hidden, so the old picture and level text beneath it can
    // stay as they are.
    if (equipmentParent) equipmentParent->SetActive(gadget != nullptr);
    if (gadget) {
        if (equipmentDisplayer) equipmentDisplayer->Set(gadget->UniqueStringId(), 1);
        if (itemLevelText)
            itemLevelText->SetText(uiflow::Localize::Translate(itemLevelPrefix) + " " +
                                   std::to_string(level));
    }
    if (nameText) {
        // The name tag's name: the player's own reads "Your champ" until they pick one.
        std::string shownName = name;
        if (shownName.empty() && character.isPlayer) shownName = Character::YOUR_CHAMP_LOCA_KEY;
        // A name that is a translation key, like the placeholder above, is translated; any other
        // name is shown as it stands.
        if (uiflow::Localize::CanTranslate(shownName))
            shownName = uiflow::Localize::Translate(shownName);
        nameText->SetText(std::move(shownName));
    }
    if (characterPower) {
        const uiflow::TextStyleSheet* sheet = uiflow::TextStyleSheet::Default();
        const uiflow::TextStyle* style = sheet ? sheet->Find(*powerStyle) : nullptr;
        characterPower->SetText(uiflow::TextStyleSheet::Apply(style, std::to_string(power)));
    }
    if (characterTrophies) characterTrophies->SetText(std::to_string(trophies));
}

// Fills the row with an amount, once per opening. After that it returns at once until `Reset`, so
// later updates cannot overwrite the amount that `LeaderBoardUI::OnOpen` puts on the player's row.
void LeaderBoardCharacter::SetLeaderboardCharacter(Character& character, int32_t value,
                                                   const std::string& rewardSprite) {
    if (_isSet) return;
    _isSet = true;
    if (currencyImage) currencyImage->SetSprite(rewardSprite);
    // Undoes what `SetSingleSpriteReward` may have left: the picture is hidden and the amount
    // shown.
    if (singleSpriteImage) singleSpriteImage->GetSceneObject().SetActive(false);
    if (trophiesSceneObject) trophiesSceneObject->SetActive(true);
    // The identity must be written before the two calls that follow it closely, since the perk
    // display reads the racer that this call stores.
    FillIdentity(character, true, LeaderBoardUI::OverridePlayerPowerValue);
    SetTrophiesValue(value, ZeroTrophyOption::neutral);
    SetRank(character);
    SetModifierUI();
}

// Shows one picture in place of the amount. An empty sprite name keeps the object active but
// disables its image, so the space stays blank. Unlike `SetLeaderboardCharacter` it neither checks
// nor sets `_isSet`: it can run again on each update, and the row stays free to be moved.
void LeaderBoardCharacter::SetSingleSpriteReward(Character& character, const std::string& sprite) {
    if (singleSpriteImage) {
        singleSpriteImage->GetSceneObject().SetActive(true);
        singleSpriteImage->SetEnabled(!sprite.empty());
        if (!sprite.empty()) singleSpriteImage->SetSprite(sprite);
    }
    if (trophiesSceneObject) trophiesSceneObject->SetActive(false);
    FillIdentity(character, false, LeaderBoardUI::OverridePlayerPowerValue);
    SetRank(character);
}

// `SetSingleSpriteReward` leaves the perk alone, hence the separate call after it.
void LeaderBoardCharacter::SetCheckMarkCharacter(Character& character, bool won) {
    SetSingleSpriteReward(character, won ? checkmarkSprite : crossSprite);
    SetModifierUI();
}

// Writes a change with its sign: 5 gives "+5", -3 gives "-3" with the minus coming from the number
// itself. For 0 the option decides, so the same zero reads "+0" in the neutral colour for
// `neutral` and "-0" in the negative colour for `negative`.
void LeaderBoardCharacter::SetTrophiesValue(int32_t value, ZeroTrophyOption option) {
    if (trophiesToWin) {
        if (value >= 1) {
            trophiesToWin->SetText("+" + std::to_string(value));
            trophiesToWin->SetColor(positiveTrophies);
        } else if (value < 0) {
            trophiesToWin->SetText(std::to_string(value));
            trophiesToWin->SetColor(negativeTrophies);
        } else {
            // A row filled before it was first shown has not woken yet.
            MakeTrophyOptionTables();
            const auto index = static_cast<size_t>(option);
            trophiesToWin->SetText(_signByTrophyOption[index] + "0");
            trophiesToWin->SetColor(_colorByTrophyOption[index]);
        }
    }
    SetModifierUI();
}

// Must run after `FillIdentity`, which stores the racer looked at here. Outside a perk-choice
// event, or for a racer without modifiers, the card is hidden, so a row used again does not keep
// an old perk.
void LeaderBoardCharacter::SetModifierUI() {
    if (!modifierUI) return;
    // Only a perk-choice race shows the racer's perk: the first modifier it races with.
    std::shared_ptr<events::Modifier> perk;
    const auto gameEvent = events::CurrentGameEvent::Get();
    const GameManager* game = GameManager::Instance();
    const Character* character = _character.Get();
    if (character && gameEvent && game && game->CurrentLobbyType() == LobbyType::Event &&
        gameEvent->ProgressType() == events::GameEventProgressType::PerkChoice) {
        if (const CharacterModifier* modifiers = character->characterModifier.Get()) {
            const auto all = modifiers->AllModifiers();
            if (!all.empty()) perk = all.front();
        }
    }
    modifierUI->SetActive(perk != nullptr);
    if (!perk) return;
    if (auto* card = modifierUI->GetComponent<LobbyModifierUI>())
        card->SetMainSprite(perk->IconId());
}

// ---- LeaderBoardUI ----

int32_t LeaderBoardUI::OverridePlayerPowerValue = 0;

// Same result in a new vector, for callers that have none to reuse.
std::vector<int32_t> LeaderBoardUI::RowPositions(int32_t finishers, int32_t rows, int32_t player) {
    std::vector<int32_t> positions;
    RowPositions(finishers, rows, player, positions);
    return positions;
}

// Picks the places to list, with 0 marking the divider. If all finishers fit, or the player stands
// above the last row, the list is simply the first places. Otherwise it is the top `rows - 3`, the
// divider, and three places around the player. With 10 finishers and 6 rows, player 8 gives 1 2 3
// 0 7 8 9 and player 10 gives 1 2 3 0 8 9 10.
void LeaderBoardUI::RowPositions(int32_t finishers, int32_t rows, int32_t player,
                                 std::vector<int32_t>& positions) {
    positions.clear();
    // Below four rows no top place would be left beside the group of three, so the list is just
    // cut off. `player == rows` already takes the shortened form, which also shows who came in
    // right behind the player.
    if (finishers <= rows || player < rows || rows < 4) {
        for (int32_t p = 1; p <= std::min(finishers, rows); ++p) positions.push_back(p);
        return;
    }
    for (int32_t p = 1; p <= rows - 3; ++p) positions.push_back(p);
    positions.push_back(0);
    // A player who came last has nobody behind, so the group ends with the player instead of
    // centring on them. In both cases it starts at `rows - 1` or later, past the top places, so no
    // place is listed twice.
    const int32_t first = player == finishers ? finishers - 2 : player - 1;
    for (int32_t p = first; p < first + 3; ++p) positions.push_back(p);
}

void LeaderBoardUI::Awake() {
    AUIFlowBehaviour::Awake();
    if (RaceManager* races = Races()) {
        races->OnLeaderboardReset.Add(this, &LeaderBoardUI::OnLeaderboardReset);
        races->OnLeaderboardUpdated.Add(this, &LeaderBoardUI::OnLeaderboardUpdated);
    }
}

void LeaderBoardUI::OnDestroy() {
    // Uses the cached reference instead of `Races()`, so tearing down does not look the manager up
    // again. If it is already gone there is nothing left to unsubscribe from.
    if (RaceManager* races = _raceManager.Get()) {
        races->OnLeaderboardReset.Remove(this, &LeaderBoardUI::OnLeaderboardReset);
        races->OnLeaderboardUpdated.Remove(this, &LeaderBoardUI::OnLeaderboardUpdated);
    }
    AUIFlowBehaviour::OnDestroy();
}

// Looked up on first use and kept; while the lookup finds nothing, the next call tries again.
RaceManager* LeaderBoardUI::Races() {
    if (!_raceManager) {
        if (GameManager* game = GameManager::Instance())
            _raceManager = game->GetManager<RaceManager>();
    }
    return _raceManager.Get();
}

// Opens the board for one race. The order matters: the power value and the places are read while
// rows are filled, and rows still marked as set would refuse their new content, so all three are
// dealt with before either fill below.
void LeaderBoardUI::OnOpen(const Payload& payload) {
    const LeaderboardOpenParam* param = payload.TryAs<LeaderboardOpenParam>();
    if (!param || param->charactersInOrder.empty()) return;
    _trophies = param->trophies;
    _currentGameEvent = param->gameEvent;
    _currentGameEventLevel = param->gameEventLevel;
    OverridePlayerPowerValue = param->overrideUIPlayerPower;
    MakeOrderedList(param->charactersInOrder);
    ResetRows();
    // The presence of a trophy-road level decides the kind of race; without one the event and its
    // level are used.
    if (param->trophyRoadLevel) {
        _currentLevel = param->trophyRoadLevel;
        // The ranking named by the opener wins over the level's own, which serves as the fallback.
        _leaderboardId =
            param->leaderboardId.empty() ? _currentLevel->LeaderBoardId() : param->leaderboardId;
        UpdateEndGameLeaderboard(_orderedCharacters, _trophies ? _trophies->currencyIcon : "");
        // The fill above gave the player's row the amount the ranking lists for that place; it is
        // replaced here by the change passed in. It has to come after the fill, as `IsPlayer`
        // depends on the racer stored in the row. A zero reads "-0" here.
        for (auto& row : leaderBoardCharacters) {
            if (row && row->IsPlayer())
                row->SetTrophiesValue(param->overridePlayerTrophies,
                                      LeaderBoardCharacter::ZeroTrophyOption::negative);
        }
        // Updates are accepted from here on, once the rows and the ranking belong to this race.
        _canUpdate = true;
        return;
    }
    // Dropped so that a ranking kept from an earlier trophy-road race is not applied to this
    // event.
    _currentLevel = nullptr;
    _leaderboardId.clear();
    if (_currentGameEvent && _currentGameEventLevel) FillEventRows(_orderedCharacters);
    _canUpdate = true;
}

// Chooses what an event row shows: the wheel won at each place, an amount of the gauge's currency,
// or a check mark or cross. The wheel is tried first, so a gauge event whose level pays wheels
// shows the wheels. Callers must have checked that the event and its level are set, because both
// are used without a test.
void LeaderBoardUI::FillEventRows(const std::vector<engine::Ref<Character>>& characters) {
    const std::string& tableId = _currentGameEventLevel->RawRewardId();
    std::string wheelId;
    if (LeaderboardRewardManager::TryGetLeaderboardWheel(tableId, wheelId, -1)) {
        _leaderboardId = tableId;
        // The empty icon makes each row take the picture of its own reward.
        UpdateEndGameLeaderboard(characters, "");
        return;
    }
    if (const auto gauge = std::dynamic_pointer_cast<events::GaugeGameEvent>(_currentGameEvent)) {
        const auto road = gauge->Road();
        const Currency* currency = road ? road->LinkedCurrency() : nullptr;
        _leaderboardId = tableId;
        UpdateEndGameLeaderboard(characters, currency ? currency->currencyIcon : "");
        return;
    }
    _leaderboardId.clear();
    UpdateEndGameCheckmark(characters, _currentGameEventLevel->WinCondition());
}

// Closes the gate for updates until the next `OnOpen` fills the board again.
void LeaderBoardUI::OnLeaderboardReset() { _canUpdate = false; }

// Refills the open board from the race manager's list as more racers finish. Rows that already
// show an amount keep it; in practice the new finishers fill rows that were still hidden.
void LeaderBoardUI::OnLeaderboardUpdated() {
    if (!_canUpdate || !UIFlowManager::IsOpened(UIIds::InGameLeaderboard)) return;
    RaceManager* races = Races();
    if (!races) return;
    GameManager* game = GameManager::Instance();
    // Event data may be absent in a lobby other than the league's, and `FillEventRows` relies on
    // it, so nothing is changed then.
    if (game && game->CurrentLobbyType() != LobbyType::League) {
        if (!_currentGameEvent || !_currentGameEventLevel) return;
        MakeOrderedList(races->charactersInOrder);
        FillEventRows(_orderedCharacters);
        return;
    }
    MakeOrderedList(races->charactersInOrder);
    UpdateEndGameLeaderboard(_orderedCharacters, _trophies ? _trophies->currencyIcon : "");
}

// Copies the finishers and writes each one's place onto the racer itself. Empty references are
// dropped before counting, so a list of A, none, B gives A place 1 and B place 2. The list passed
// in must not be `_orderedCharacters`, which is emptied first.
void LeaderBoardUI::MakeOrderedList(const std::vector<engine::Ref<Character>>& characters) {
    _orderedCharacters.clear();
    for (const auto& character : characters) {
        if (!character) continue;
        character->currentPosition = static_cast<int32_t>(_orderedCharacters.size()) + 1;
        _orderedCharacters.push_back(character);
    }
}

// Gives the racers hidden rows in the order received, which need not be the finishing order:
// `ArrangeRows` later carries each prepared row to its place. With more racers than rows the
// surplus is left out, and such a racer's row is written at the finish.
void LeaderBoardUI::PrepareRows(const std::vector<engine::Ref<Character>>& racers,
                                int32_t playerPower) {
    for (auto& row : leaderBoardCharacters)
        if (row) row->PrepareViews();
    // Room for the finishing order and the rows' places, kept for the finish.
    const size_t rows = leaderBoardCharacters.size();
    _orderedCharacters.reserve(std::max(racers.size(), rows));
    _shownCharacters.reserve(rows);
    // One more than the rows, because a shortened list also holds the 0 of the divider.
    _rowPositions.reserve(rows + 1);
    size_t next = 0;
    for (const auto& racer : racers) {
        // An empty racer uses up no row, whereas an empty row slot does use up its racer, who is
        // then left unprepared.
        if (!racer) continue;
        if (next >= leaderBoardCharacters.size()) break;
        if (LeaderBoardCharacter* row = leaderBoardCharacters[next++].Get())
            row->PrepareIdentity(*racer, playerPower);
    }
    if (!racers.empty()) PrepareDrawing();
}

void LeaderBoardUI::PrepareDrawing() {
    // The title, the divider and the button are drawn once now, unseen, and the pictures a row
    // may show in place of its gain read: the finish's frame only draws them.
    if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(&GetTransform()))
        engine::ui::PrepareFirstDrawing(*rect);
    engine::render::SpriteLibrary& sprites = engine::render::SpriteLibrary::Shared();
    for (const auto& row : leaderBoardCharacters) {
        if (!row) continue;
        for (const std::string* name : {&row->crossSprite, &row->checkmarkSprite})
            if (!name->empty()) sprites.Get(*name);
    }
}

// Reuses prepared rows by moving them instead of rewriting them. Rows prepared for A, B, C with C
// then A finishing: C's row is swapped into the first place, giving C, B, A, then A's into the
// second, giving C, A, B. The search looks further down only, so places already settled are not
// disturbed. If no row shows the racer, the row stays and is filled anew.
void LeaderBoardUI::ArrangeRows(const std::vector<Character*>& shown) {
    const size_t rows = std::min(shown.size(), leaderBoardCharacters.size());
    for (size_t i = 0; i < rows; ++i) {
        const LeaderBoardCharacter* row = leaderBoardCharacters[i].Get();
        // A row already set this time stays where it is.
        if (!row || row->IsSet() || row->ShownCharacter() == shown[i]) continue;
        for (size_t other = i + 1; other < leaderBoardCharacters.size(); ++other) {
            const LeaderBoardCharacter* candidate = leaderBoardCharacters[other].Get();
            if (candidate && !candidate->IsSet() && candidate->ShownCharacter() == shown[i]) {
                SwapRows(i, other);
                break;
            }
        }
    }
}

// Exchanges two rows on screen and in the list. Neither may be empty; `ArrangeRows` has checked
// both.
void LeaderBoardUI::SwapRows(size_t first, size_t second) {
    engine::Ref<LeaderBoardCharacter>& a = leaderBoardCharacters[first];
    engine::Ref<LeaderBoardCharacter>& b = leaderBoardCharacters[second];
    engine::Transform& upper = a->GetTransform();
    engine::Transform& lower = b->GetTransform();
    // Each takes the other's place among the body's children and its name ("Row1"...), which
    // tells the place on screen.
    const int upperIndex = upper.SiblingIndex();
    const int lowerIndex = lower.SiblingIndex();
    // The row that stands later moves forward first, then the other takes its old index. With
    // indices 1 and 4, the row at 4 goes to 1 and the other to 4, and the rows between them end up
    // where they were.
    if (upperIndex < lowerIndex) {
        lower.SetSiblingIndex(upperIndex);
        upper.SetSiblingIndex(lowerIndex);
    } else {
        upper.SetSiblingIndex(lowerIndex);
        lower.SetSiblingIndex(upperIndex);
    }
    // The first name is copied before it is overwritten, or both rows would end up with the same
    // one.
    std::string upperName = a->GetSceneObject().Name();
    a->GetSceneObject().SetName(b->GetSceneObject().Name());
    b->GetSceneObject().SetName(std::move(upperName));
    // Keeps list index and place on screen in step, which `PlaceSeparator` and the fill loops rely
    // on.
    std::swap(a, b);
}

// Hides all rows as well; the fill then shows again just those it has a racer for.
void LeaderBoardUI::ResetRows() {
    for (auto& row : leaderBoardCharacters)
        if (row) row->Reset();
}

// Turns the listed places into racers and reports how many of them stand above the divider, or -1
// without one. With 10 finishers, 6 rows and player 8 it returns the racers of places 1 2 3 7 8 9
// and an index of 3. The result refers to a member that the next call refills.
const std::vector<Character*>& LeaderBoardUI::ShownCharacters(int32_t& separatorIndex) {
    const auto finishers = static_cast<int32_t>(_orderedCharacters.size());
    const auto rows = static_cast<int32_t>(leaderBoardCharacters.size());
    // Without a player among the finishers, the last one stands in, so a shortened list shows the
    // end of the field.
    int32_t player = finishers;
    for (int32_t i = 0; i < finishers; ++i)
        if (_orderedCharacters[static_cast<size_t>(i)]->isPlayer) player = i + 1;
    RowPositions(finishers, rows, player, _rowPositions);
    _shownCharacters.clear();
    separatorIndex = -1;
    for (const int32_t position : _rowPositions) {
        if (position == 0) {
            separatorIndex = static_cast<int32_t>(_shownCharacters.size());
            continue;
        }
        _shownCharacters.push_back(_orderedCharacters[static_cast<size_t>(position - 1)].Get());
    }
    return _shownCharacters;
}

// Puts the divider directly above the row at `separatorIndex`, the first one below the gap. It
// reads that row's index among its siblings, so it must run after `ArrangeRows` has finished
// moving rows.
void LeaderBoardUI::PlaceSeparator(int32_t separatorIndex) {
    if (!separator || separatorIndex < 0) return;
    separator->SetActive(true);
    // The divider stands among the rows: after the row views before it.
    LeaderBoardCharacter* before = leaderBoardCharacters[static_cast<size_t>(separatorIndex)].Get();
    if (!before) return;
    auto& transform = separator->GetTransform();
    int target = before->GetTransform().SiblingIndex();
    // Moving the divider from above the row takes it out of the count first, and the row slides up
    // by one. Divider at 2 and row at 5: the target becomes 4, which puts the divider just before
    // the row. From below the row no correction is needed.
    if (transform.SiblingIndex() < target) --target;
    transform.SetSiblingIndex(target);
}

// Fills the rows by the ranking in `_leaderboardId`. `icon` is the picture for all amounts; when
// empty, each reward supplies its own. An id that is not found is logged and treated like an empty
// one: no place pays, but the board still shows.
void LeaderBoardUI::UpdateEndGameLeaderboard(const std::vector<engine::Ref<Character>>& characters,
                                             const std::string& icon) {
    // Skipped for the member list itself: `MakeOrderedList` empties it before reading and would
    // lose all finishers.
    if (&characters != &_orderedCharacters) MakeOrderedList(characters);
    // Hidden first, since `PlaceSeparator` shows it again just for a shortened list.
    if (separator) separator->SetActive(false);
    const LeaderboardReward* table = nullptr;
    if (!_leaderboardId.empty() &&
        !LeaderboardRewardManager::TryGetLeaderboardById(_leaderboardId, table)) {
        engine::Log::Error("Couldn't find leaderboard with id : " + _leaderboardId,
                           "LeaderBoardUI");
        table = nullptr;
    }
    const auto finishers = static_cast<int32_t>(_orderedCharacters.size());
    const auto rows = static_cast<int32_t>(leaderBoardCharacters.size());
    // All finishers fit: a place past the table's end wins nothing (a cross). Shortened, the
    // last row of the table pays on.
    const bool fits = finishers <= rows;
    int32_t separatorIndex = -1;
    const std::vector<Character*>& shown = ShownCharacters(separatorIndex);
    ArrangeRows(shown);
    PlaceSeparator(separatorIndex);
    for (size_t i = 0; i < shown.size() && i < leaderBoardCharacters.size(); ++i) {
        LeaderBoardCharacter* row = leaderBoardCharacters[i].Get();
        Character* character = shown[i];
        if (!row || !character) continue;
        const LeaderboardRewardElement* element =
            table ? table->GetRewardFromPosition(character->currentPosition, !fits) : nullptr;
        std::string picture = icon;
        bool single = false;
        if (element) {
            if (picture.empty() && resourceAssetCenter) {
                if (const auto* sprite =
                        resourceAssetCenter->GetSpriteByResourceId(element->resourceId))
                    picture = sprite->name;
            }
            // A reward that names a wheel has no amount worth showing, so its picture is shown
            // alone.
            std::shared_ptr<rewards::RandomWheel> wheel;
            single =
                rewards::RandomWheelManager::TryGetWheelById(element->resourceId, wheel) && wheel;
        }
        const int32_t quantity = element ? element->resourceQuantity : 0;
        // When all finishers fit, a place that pays nothing gets a cross, a wheel or a reward
        // without a picture gets the picture alone, and the rest get an amount. In a shortened
        // list an unpaid place goes through the last branch with an amount of 0.
        if (fits && !element) {
            row->SetSingleSpriteReward(*character, row->crossSprite);
            row->SetModifierUI();
        } else if (fits && (single || picture.empty())) {
            row->SetSingleSpriteReward(*character, picture);
        } else {
            row->SetLeaderboardCharacter(*character, quantity, picture);
            // The call above marks the row as set, so it is not moved again, but also switches the
            // amount on; this one replaces that amount with the picture.
            if (single || picture.empty()) row->SetSingleSpriteReward(*character, picture);
        }
        // Shown last, once the content is in place.
        row->SetActive(true);
    }
}

// The variant for events that pay by winning: the same ordering and divider, but each row is
// marked by whether the win condition accepts its place. No ranking is read.
void LeaderBoardUI::UpdateEndGameCheckmark(const std::vector<engine::Ref<Character>>& characters,
                                           const gamedata::MinRankWinCondition& winCondition) {
    if (&characters != &_orderedCharacters) MakeOrderedList(characters);
    if (separator) separator->SetActive(false);
    int32_t separatorIndex = -1;
    const std::vector<Character*>& shown = ShownCharacters(separatorIndex);
    ArrangeRows(shown);
    PlaceSeparator(separatorIndex);
    for (size_t i = 0; i < shown.size() && i < leaderBoardCharacters.size(); ++i) {
        LeaderBoardCharacter* row = leaderBoardCharacters[i].Get();
        Character* character = shown[i];
        if (!row || !character) continue;
        const bool won = winCondition.HasWon(character->currentPosition);
        if (separatorIndex >= 0)
            engine::Log::Info("HAS WON : " + std::string(won ? "True" : "False") + " " +
                                  std::to_string(character->currentPosition),
                              "LeaderBoardUI");
        row->SetCheckMarkCharacter(*character, won);
        row->SetActive(true);
    }
}

void LeaderBoardUI::OnContinue() { UIFlowManager::CloseElement(UIIds::InGameLeaderboard); }

// ---- TropheesUI ----

void TropheesUI::UpdateTrophees(float duration, int32_t endValue) {
    if (!tropheesText) return;
    // A count still running would go on writing its own numbers over the new ones, so it is
    // stopped before anything else.
    _count.Stop();
    // An inactive label gets the final value at once, without a count.
    if (!IsActiveAndEnabled()) {
        tropheesText->SetText(std::to_string(endValue));
        return;
    }
    _count = CountRoutine(duration, endValue);
}

// Counts from the number on screen to `endValue`, one change per fixed step. If a fixed step
// lasted 0.25 s, going from 100 to 130 in 1 s would take 4 steps of 7.5 and show 107, 115, 122 and
// 130.
engine::Routine TropheesUI::CountRoutine(float duration, int32_t endValue) {
    if (duration <= 0) {
        tropheesText->SetText(std::to_string(endValue));
        co_return;
    }
    int32_t start = 0;
    const std::string& shown = tropheesText->GetText();
    // Text that does not begin with a number, including one with a leading plus sign, leaves
    // `start` at 0.
    std::from_chars(shown.data(), shown.data() + shown.size(), start);
    const int32_t steps =
        engine::TruncateToInt32(duration / static_cast<float>(engine::Clock::FixedDeltaTime()));
    engine::Log::Info("Iterations : " + std::to_string(steps), "TropheesUI");
    // A duration shorter than one fixed step gives 0 steps; the test avoids a division by zero,
    // the loop is skipped and the final value is written straight away.
    const float step =
        steps > 0 ? static_cast<float>(endValue - start) / static_cast<float>(steps) : 0;
    float value = static_cast<float>(start);
    for (int32_t i = 0; i < steps; ++i) {
        value += step;
        tropheesText->SetText(std::to_string(engine::TruncateToInt32(value)));
        co_await engine::NextFixedStep{};
    }
    // Written exactly, because the summed fractions are rounded and cut off and may stop just
    // short of it.
    tropheesText->SetText(std::to_string(endValue));
}

// ---- Progression popups ----

void ProgressionPopupBase::SetProgressionGlobal(int32_t playerPosition) {
    if (rewardPositionText) rewardPositionText->SetText(PositionToString(playerPosition));
    if (laurel) laurel->SetActive(playerPosition == 1);
    if (positionBadge && !spritesPerPosition.empty()) {
        // The place is used directly as the index, so entry 0 is not the winner's picture; first
        // place uses entry 1. Places past the end share the last one: with 4 sprites, place 7 uses
        // index 3.
        const auto last = static_cast<int32_t>(spritesPerPosition.size()) - 1;
        const int32_t index = std::clamp(playerPosition, 0, last);
        positionBadge->SetSprite(spritesPerPosition[static_cast<size_t>(index)]);
    }
}

void ProgressionPopup::OnOpen(const Payload& payload) {
    const EndGameOpenParam* param = payload.TryAs<EndGameOpenParam>();
    if (!param) return;
    if (leagueProgressSceneObject) leagueProgressSceneObject->SetActive(true);
    ShowTrainingBag(*param);
    if (crownsSceneObject) crownsSceneObject->SetActive(param->crownsToAdd > 0);
    if (crownsNumberText) crownsNumberText->SetText("+" + std::to_string(param->crownsToAdd));
    if (progressionTrophiesToAdd) {
        const int32_t change = param->leaderboardTrophiesToDisplay;
        // A positive change gets a plus sign; zero and losses are written as they are, so 0 reads
        // "0" and takes the negative colour.
        progressionTrophiesToAdd->SetText(change < 1 ? std::to_string(change)
                                                     : "+" + std::to_string(change));
        progressionTrophiesToAdd->SetColor(change < 1 ? negativeTrophiesColor
                                                      : positiveTrophiesColor);
    }
    if (confettisFx) confettisFx->SetActive(param->hasWon);
    SetProgressionGlobal(*param);
}

// The bag block appears after a win, and after a loss only if the training manager allows a bag
// then. The race counter is filled when a slot is free or when this race brought a card, as that
// card may itself have taken the last free slot; otherwise it is shown empty.
void ProgressionPopup::ShowTrainingBag(const EndGameOpenParam& param) {
    auto* trainings = training::TrainingManager::Instance();
    const bool shown = param.hasWon || (trainings && trainings->CanReceiveBagAfterLose());
    if (trainingCardSceneObject) trainingCardSceneObject->SetActive(shown);
    if (!shown || !trainingRaceCountUI) return;
    if (!trainings) {
        trainingRaceCountUI->SetEmpty();
    } else if (trainings->HasEmptySlot() || param.receivedTrainingCard) {
        trainingRaceCountUI->SetUIFromEndgame(param.trainingPackData, param.receivedTrainingCard);
    } else {
        trainingRaceCountUI->SetEmpty();
    }
}

void ProgressionPopup::OnContinue() { UIFlowManager::CloseElement(UIIds::ProgressionPopUp); }

// Keeps a copy of the parameters, because the callback in them is needed again when the popup
// closes. The widget then counts from the trophies before the race to that number plus the change,
// so 200 with a change of 30 runs to 230.
void TrophyRoadPopup::OnOpen(const Payload& payload) {
    const OpenParam* param = payload.TryAs<OpenParam>();
    if (!param) return;
    _openParam = *param;
    SetProgressionGlobal(_openParam.playerPosition);
    if (_trophyRoadWidget)
        _trophyRoadWidget->UpdateTrophiesTimed(TIME_PER_TROPHY, _openParam.baseTrophies,
                                               _openParam.baseTrophies + _openParam.trophiesToAdd);
}

void TrophyRoadPopup::OnClose(const Payload&) {
    // The callback may open the next screen, which may reopen this one: take it first.
    std::function<void()> callback = std::move(_openParam.onCloseCallback);
    // A moved-from `std::function` may hold anything, so it is emptied explicitly. A second close
    // without a new opening then calls nothing.
    _openParam.onCloseCallback = nullptr;
    if (callback) callback();
}

// Just asks for the close; the callback that leads on runs from `OnClose`.
void TrophyRoadPopup::OnContinue() { UIFlowManager::CloseElement(UIIds::TrophyRoadWidget); }

REGISTER_TYPE(EndGameChampView, HomeChampView) { type.FullName("Game.EndGameChampView"); }

REGISTER_TYPE(EndgameCharacter, engine::Behaviour) {
    type.FullName("Game.EndgameCharacter");
    type.Field("characterAnimator", &EndgameCharacter::characterAnimator);
}

REGISTER_TYPE(EndGameUI, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.EndGameUI");
    type.Field("themeApplier", &EndGameUI::themeApplier, engine::Optional);
    type.Field("defaultTheme", &EndGameUI::defaultTheme, engine::Optional);
    type.Field("eventTypeToUIThemes", &EndGameUI::eventTypeToUIThemes, engine::Optional);
}

// Registered on its own because `eventTypeToUIThemes` above is a list of these entries.
REGISTER_TYPE(EndGameUI::EventTypeTheme) {
    type.FullName("Game.EndGameUI.EventTypeTheme");
    type.Field("gameEventType", &EndGameUI::EventTypeTheme::gameEventType);
    type.Field("theme", &EndGameUI::EventTypeTheme::theme);
}

// The registered names are plain strings that the compiler does not compare with the members:
// renaming a member leaves its registered name as it was, and a new field stays unknown to the
// registry until it is added here.
REGISTER_TYPE(LeaderBoardCharacter, engine::Behaviour) {
    using T = LeaderBoardCharacter;
    type.FullName("Game.LeaderBoardCharacter");
    type.Field("nameText", &T::nameText, engine::Optional);
    type.Field("profileImage", &T::profileImage, engine::Optional);
    type.Field("defaultProfileImage", &T::defaultProfileImage, engine::Optional);
    type.Field("characterPower", &T::characterPower, engine::Optional);
    type.Field("characterTrophies", &T::characterTrophies, engine::Optional);
    type.Field("rankDisplayer", &T::rankDisplayer, engine::Optional);
    type.Field("trophiesToWin", &T::trophiesToWin);
    type.Field("itemLevelText", &T::itemLevelText, engine::Optional);
    type.Field("itemLevelPrefix", &T::itemLevelPrefix, engine::Optional);
    type.Field("isPlayerSceneObject", &T::isPlayerSceneObject, engine::Optional);
    type.Field("trophiesSceneObject", &T::trophiesSceneObject);
    type.Field("positiveTrophies", &T::positiveTrophies, engine::Optional);
    type.Field("negativeTrophies", &T::negativeTrophies, engine::Optional);
    type.Field("neutralTrophies", &T::neutralTrophies, engine::Optional);
    type.Field("currencyImage", &T::currencyImage, engine::Optional);
    type.Field("equipmentDisplayer", &T::equipmentDisplayer, engine::Optional);
    type.Field("equipmentParent", &T::equipmentParent, engine::Optional);
    type.Field("singleSpriteImage", &T::singleSpriteImage, engine::Optional);
    type.Field("crossSprite", &T::crossSprite, engine::Optional);
    type.Field("checkmarkSprite", &T::checkmarkSprite, engine::Optional);
    type.Field("modifierUI", &T::modifierUI, engine::Optional);
}

REGISTER_TYPE(LeaderBoardUI, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.LeaderBoardUI");
    type.Field("leaderBoardCharacters", &LeaderBoardUI::leaderBoardCharacters);
    type.Field("separator", &LeaderBoardUI::separator, engine::Optional);
    type.Field("resourceAssetCenter", &LeaderBoardUI::resourceAssetCenter, engine::Optional);
    // Nothing in this code calls `OnContinue` directly; it is made available by name, as in the
    // popups below.
    type.Method("OnContinue", &LeaderBoardUI::OnContinue);
}

REGISTER_TYPE(TropheesUI, engine::Behaviour) {
    type.FullName("Game.TropheesUI");
    type.Field("tropheesText", &TropheesUI::tropheesText);
    type.Field("defaultUpdateTime", &TropheesUI::defaultUpdateTime, engine::Optional);
    type.Method("UpdateTrophiesInstant", &TropheesUI::UpdateTrophiesInstant);
}

// Registers the fields shared by `TrophyRoadPopup` and `ProgressionPopup`, which name this type as
// their base and add just their own.
REGISTER_TYPE(ProgressionPopupBase, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.ProgressionPopupBase");
    type.Field("rewardPositionText", &ProgressionPopupBase::rewardPositionText);
    type.Field("laurel", &ProgressionPopupBase::laurel, engine::Optional);
    type.Field("positionBadge", &ProgressionPopupBase::positionBadge, engine::Optional);
    type.Field("spritesPerPosition", &ProgressionPopupBase::spritesPerPosition, engine::Optional);
}

REGISTER_TYPE(TrophyRoadPopup, ProgressionPopupBase) {
    type.FullName("Game.TrophyRoadPopup");
    type.Field("_trophyRoadWidget", &TrophyRoadPopup::_trophyRoadWidget);
    type.Method("OnContinue", &TrophyRoadPopup::OnContinue);
}

REGISTER_TYPE(ProgressionPopup, ProgressionPopupBase) {
    type.FullName("Game.ProgressionPopup");
    type.Field("crownsSceneObject", &ProgressionPopup::crownsSceneObject, engine::Optional);
    type.Field("crownsNumberText", &ProgressionPopup::crownsNumberText, engine::Optional);
    type.Field("confettisFx", &ProgressionPopup::confettisFx, engine::Optional);
    type.Field("leagueProgressSceneObject", &ProgressionPopup::leagueProgressSceneObject,
               engine::Optional);
    type.Field("trainingRaceCountUI", &ProgressionPopup::trainingRaceCountUI,
               engine::FieldFlags::Optional);
    type.Field("trainingCardSceneObject", &ProgressionPopup::trainingCardSceneObject,
               engine::Optional);
    type.Field("progressionTrophiesToAdd", &ProgressionPopup::progressionTrophiesToAdd);
    type.Field("positiveTrophiesColor", &ProgressionPopup::positiveTrophiesColor, engine::Optional);
    type.Field("negativeTrophiesColor", &ProgressionPopup::negativeTrophiesColor, engine::Optional);
    type.Method("OnContinue", &ProgressionPopup::OnContinue);
}

}  // namespace game

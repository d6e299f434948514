#include "shell/endgame/end_game_screens.h"

#include <algorithm>
#include <charconv>

#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "core/managers/game_manager.h"
#include "inventory/rewards/leaderboard_reward.h"
#include "progression/training/training_manager.h"
#include "progression/training/training_widgets.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using uiflow::Payload;
using uiflow::UIFlowManager;
using uiflow::UIIds;

std::string PositionToString(int32_t position) {
    std::string words = uiflow::Localize::Translate("POSITION_" + std::to_string(position));
    return words.empty() ? std::to_string(position) : words;
}

// ---- EndGameUI ----

void EndGameUI::OnOpen(const Payload& payload) {
    UIFlowManager::CloseElement(UIIds::InGameLeaderboard);
    const EndGameOpenParam* param = payload.TryAs<EndGameOpenParam>();
    if (!param) return;
    if (GameManager* game = GameManager::Instance()) {
        if (auto* sounds = game->GetManager<uiflow::SoundManager>()) sounds->PlayMainMenuMusic();
    }
    // TODO(shell/endgame): apply the backdrop's default theme through its theme applier.
    if (param->isMainLeague) {
        UIFlowManager::OpenElement(UIIds::ProgressionPopUp, payload);
        return;
    }
    // TODO(events): `EventProgressionPopup` with the same payload. Until events exist an event
    // result shows as a trophy-road one does.
    UIFlowManager::OpenElement(UIIds::ProgressionPopUp, payload);
}

// ---- LeaderBoardCharacter ----

void LeaderBoardCharacter::Reset() {
    _isSet = false;
    GetSceneObject().SetActive(false);
}

void LeaderBoardCharacter::FillIdentity(int32_t position, bool isPlayer) {
    _isPlayer = isPlayer;
    if (rankText) rankText->SetText(std::to_string(position));
    if (isPlayerSceneObject) isPlayerSceneObject->SetActive(isPlayer);
    // TODO(race/runtime/characters): the racer's coach icon, name, power, trophies and gadget
    // with its level, from the racer's data.
    if (nameText)
        nameText->SetText(isPlayer ? uiflow::Localize::Translate("LEADERBOARD_YOU")
                                   : uiflow::Localize::Translate("LEADERBOARD_RIVAL"));
}

void LeaderBoardCharacter::SetLeaderboardCharacter(int32_t position, bool isPlayer, int32_t value,
                                                   const std::string& rewardSprite) {
    if (_isSet) return;
    _isSet = true;
    if (currencyImage) currencyImage->SetSprite(rewardSprite);
    if (singleSpriteImage) singleSpriteImage->GetSceneObject().SetActive(false);
    if (trophiesSceneObject) trophiesSceneObject->SetActive(true);
    FillIdentity(position, isPlayer);
    SetTrophiesValue(value, ZeroTrophyOption::neutral);
}

void LeaderBoardCharacter::SetSingleSpriteReward(int32_t position, bool isPlayer,
                                                 const std::string& sprite) {
    if (singleSpriteImage) {
        singleSpriteImage->GetSceneObject().SetActive(!sprite.empty());
        if (!sprite.empty()) singleSpriteImage->SetSprite(sprite);
    }
    if (trophiesSceneObject) trophiesSceneObject->SetActive(false);
    FillIdentity(position, isPlayer);
}

void LeaderBoardCharacter::SetTrophiesValue(int32_t value, ZeroTrophyOption option) {
    if (!trophiesToWin) return;
    if (value >= 1) {
        trophiesToWin->SetText("+" + std::to_string(value));
        trophiesToWin->SetColor(positiveTrophies);
    } else if (value < 0) {
        trophiesToWin->SetText(std::to_string(value));
        trophiesToWin->SetColor(negativeTrophies);
    } else {
        static constexpr const char* kSigns[] = {"+", "-", "+"};
        const engine::render::Color colours[] = {positiveTrophies, negativeTrophies,
                                                 neutralTrophies};
        const auto index = static_cast<size_t>(option);
        trophiesToWin->SetText(std::string(kSigns[index]) + "0");
        trophiesToWin->SetColor(colours[index]);
    }
}

// ---- LeaderBoardUI ----

std::vector<int32_t> LeaderBoardUI::RowPositions(int32_t finishers, int32_t rows, int32_t player) {
    std::vector<int32_t> positions;
    if (finishers <= rows || player < rows || rows < 4) {
        for (int32_t p = 1; p <= std::min(finishers, rows); ++p) positions.push_back(p);
        return positions;
    }
    for (int32_t p = 1; p <= rows - 3; ++p) positions.push_back(p);
    positions.push_back(0);
    const int32_t first = player == finishers ? finishers - 2 : player - 1;
    for (int32_t p = first; p < first + 3; ++p) positions.push_back(p);
    return positions;
}

void LeaderBoardUI::OnOpen(const Payload& payload) {
    const LeaderboardOpenParam* param = payload.TryAs<LeaderboardOpenParam>();
    if (!param || param->finisherCount < 1) return;
    // TODO(race/runtime): follow `OnLeaderboardUpdated` of the race manager, so rows appear as
    // the other racers cross the line.
    Fill(*param);
}

void LeaderBoardUI::Fill(const LeaderboardOpenParam& param) {
    for (auto& row : leaderBoardCharacters)
        if (row) row->Reset();
    if (separator) separator->SetActive(false);
    const LeaderboardReward* table = nullptr;
    if (!param.leaderboardId.empty())
        LeaderboardRewardManager::TryGetLeaderboardById(param.leaderboardId, table);
    const int32_t rows = static_cast<int32_t>(leaderBoardCharacters.size());
    const std::vector<int32_t> positions =
        RowPositions(param.finisherCount, rows, param.playerPosition);
    const bool fits = param.finisherCount <= rows;
    size_t rowIndex = 0;
    for (size_t i = 0; i < positions.size(); ++i) {
        const int32_t position = positions[i];
        if (position == 0) {
            if (separator) {
                separator->SetActive(true);
                separator->GetTransform().SetSiblingIndex(static_cast<int>(i));
            }
            continue;
        }
        if (rowIndex >= leaderBoardCharacters.size()) break;
        LeaderBoardCharacter* row = leaderBoardCharacters[rowIndex++].Get();
        if (!row) continue;
        row->GetSceneObject().SetActive(true);
        const bool isPlayer = position == param.playerPosition;
        // The table's own rows when all fit; past its end a shortened list takes the last one.
        const LeaderboardRewardElement* element =
            table ? table->GetRewardFromPosition(position, !fits) : nullptr;
        if (isPlayer) {
            row->SetLeaderboardCharacter(position, true, param.overridePlayerTrophies,
                                         trophySprite);
            row->SetTrophiesValue(param.overridePlayerTrophies,
                                  LeaderBoardCharacter::ZeroTrophyOption::negative);
            continue;
        }
        if (!element) {
            row->SetSingleSpriteReward(position, false, table ? row->crossSprite : "");
            continue;
        }
        row->SetLeaderboardCharacter(position, false, element->resourceQuantity, trophySprite);
    }
}

void LeaderBoardUI::OnContinue() { UIFlowManager::CloseElement(UIIds::InGameLeaderboard); }

// ---- TropheesUI ----

void TropheesUI::UpdateTrophees(float duration, int32_t endValue) {
    if (!tropheesText) return;
    _count.Stop();
    if (!IsActiveAndEnabled()) {
        tropheesText->SetText(std::to_string(endValue));
        return;
    }
    _count = CountRoutine(duration, endValue);
}

engine::Routine TropheesUI::CountRoutine(float duration, int32_t endValue) {
    if (duration <= 0) {
        tropheesText->SetText(std::to_string(endValue));
        co_return;
    }
    int32_t start = 0;
    const std::string& shown = tropheesText->GetText();
    std::from_chars(shown.data(), shown.data() + shown.size(), start);
    const int32_t steps =
        engine::TruncateToInt32(duration / static_cast<float>(engine::Clock::FixedDeltaTime()));
    engine::Log::Info("Iterations : " + std::to_string(steps), "TropheesUI");
    const float step =
        steps > 0 ? static_cast<float>(endValue - start) / static_cast<float>(steps) : 0;
    float value = static_cast<float>(start);
    for (int32_t i = 0; i < steps; ++i) {
        value += step;
        tropheesText->SetText(std::to_string(engine::TruncateToInt32(value)));
        co_await engine::NextFixedStep{};
    }
    tropheesText->SetText(std::to_string(endValue));
}

// ---- Progression popups ----

void ProgressionPopupBase::SetProgressionGlobal(const EndGameOpenParam& param) {
    if (rewardPositionText) rewardPositionText->SetText(PositionToString(param.playerPosition));
    if (laurel) laurel->SetActive(param.playerPosition == 1);
    if (positionBadge && !spritesPerPosition.empty()) {
        const auto last = static_cast<int32_t>(spritesPerPosition.size()) - 1;
        const int32_t index = std::clamp(param.playerPosition, 0, last);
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
        progressionTrophiesToAdd->SetText(change < 1 ? std::to_string(change)
                                                     : "+" + std::to_string(change));
        progressionTrophiesToAdd->SetColor(change < 1 ? negativeTrophiesColor
                                                      : positiveTrophiesColor);
    }
    if (confettisFx) confettisFx->SetActive(param->hasWon);
    SetProgressionGlobal(*param);
}

void ProgressionPopup::ShowTrainingBag(const EndGameOpenParam& param) {
    auto* trainings = training::TrainingManager::Instance();
    const bool shown = param.hasWon || (trainings && trainings->CanReceiveBagAfterLose());
    if (trainingCardSceneObject) trainingCardSceneObject->SetActive(shown);
    if (!shown || !trainingRaceCountUI) return;
    if (!trainings) {
        trainingRaceCountUI->SetEmpty();
    } else if (trainings->HasEmptySlot() || param.receivedTrainingCard) {
        trainingRaceCountUI->SetUIFromEndgame(param.trainingPack, param.receivedTrainingCard);
    } else {
        trainingRaceCountUI->SetEmpty();
    }
}

void ProgressionPopup::OnContinue() { UIFlowManager::CloseElement(UIIds::ProgressionPopUp); }

REGISTER_TYPE(EndGameUI, uiflow::AUIFlowBehaviour) { type.FullName("Game.EndGameUI"); }

REGISTER_TYPE(LeaderBoardCharacter, engine::Behaviour) {
    type.FullName("Game.LeaderBoardCharacter");
    type.Field("rankText", &LeaderBoardCharacter::rankText);
    type.Field("nameText", &LeaderBoardCharacter::nameText, engine::Optional);
    type.Field("characterPower", &LeaderBoardCharacter::characterPower, engine::Optional);
    type.Field("trophiesToWin", &LeaderBoardCharacter::trophiesToWin);
    type.Field("isPlayerSceneObject", &LeaderBoardCharacter::isPlayerSceneObject, engine::Optional);
    type.Field("trophiesSceneObject", &LeaderBoardCharacter::trophiesSceneObject);
    type.Field("currencyImage", &LeaderBoardCharacter::currencyImage, engine::Optional);
    type.Field("singleSpriteImage", &LeaderBoardCharacter::singleSpriteImage, engine::Optional);
    type.Field("crossSprite", &LeaderBoardCharacter::crossSprite, engine::Optional);
    type.Field("positiveTrophies", &LeaderBoardCharacter::positiveTrophies, engine::Optional);
    type.Field("negativeTrophies", &LeaderBoardCharacter::negativeTrophies, engine::Optional);
    type.Field("neutralTrophies", &LeaderBoardCharacter::neutralTrophies, engine::Optional);
}

REGISTER_TYPE(LeaderBoardUI, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.LeaderBoardUI");
    type.Field("leaderBoardCharacters", &LeaderBoardUI::leaderBoardCharacters);
    type.Field("separator", &LeaderBoardUI::separator, engine::Optional);
    type.Field("trophySprite", &LeaderBoardUI::trophySprite, engine::Optional);
    type.Method("OnContinue", &LeaderBoardUI::OnContinue);
}

REGISTER_TYPE(TropheesUI, engine::Behaviour) {
    type.FullName("Game.TropheesUI");
    type.Field("tropheesText", &TropheesUI::tropheesText);
    type.Field("defaultUpdateTime", &TropheesUI::defaultUpdateTime, engine::Optional);
    type.Method("UpdateTrophiesInstant", &TropheesUI::UpdateTrophiesInstant);
}

REGISTER_TYPE(ProgressionPopupBase, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.ProgressionPopupBase");
    type.Field("rewardPositionText", &ProgressionPopupBase::rewardPositionText);
    type.Field("laurel", &ProgressionPopupBase::laurel, engine::Optional);
    type.Field("positionBadge", &ProgressionPopupBase::positionBadge, engine::Optional);
    type.Field("spritesPerPosition", &ProgressionPopupBase::spritesPerPosition, engine::Optional);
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

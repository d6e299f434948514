#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/lazy.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "services/core/service.h"

namespace game {

class CharacterData;
class RaceBehavior;
class RaceResultViewer;

/// The data asset that says which finishing rank still wins a trophy-road race.
class RaceWinCondition : public engine::Object {
public:
    enum class WinCondition : int32_t { Ranking = 0 };

    int32_t Rank() const { return rank; }
    /// True when `playerPosition` (1 = first) is at most the rank.
    bool HasWon(int32_t playerPosition) const { return rank >= playerPosition; }

    WinCondition winCondition = WinCondition::Ranking;
    int32_t rank = 3;

private:
    REFLECT(RaceWinCondition);
};

/// The process-wide service through which the race test tools register themselves, with two
/// switches for them and for the track generator's diagnostics.
class RaceService : public pellwick::services::Service {
public:
    /// The racers' times of one test race.
    struct CharacterDataResult {
        std::shared_ptr<CharacterData> characterData;
        float time = 0;  // seconds
    };

    /// One test race and its results.
    struct RaceData {
        RaceData(int32_t powerBase, float speedCalculationRaceTrophies,
                 int32_t speedCalculationPlayerPower)
            : powerBase(powerBase),
              speedCalculationRaceTrophies(speedCalculationRaceTrophies),
              speedCalculationPlayerPower(speedCalculationPlayerPower) {}

        std::vector<CharacterDataResult> characterTimes;
        std::string sequence;
        std::string theme;
        std::string raceLocalId;
        std::string modifierId;
        int32_t powerBase = 0;
        float speedCalculationRaceTrophies = 0;
        int32_t speedCalculationPlayerPower = 0;
    };

    engine::Task<pellwick::services::ServiceInitializationResponse> AsyncInit() override;
    /// Forgets the open race reviewer; the switches and the result viewer stay.
    void ResetService() override { RaceReviewer = nullptr; }

    /// The race review tool while one is open.
    engine::Ref<engine::Object> RaceReviewer;
    bool CustomPermaBoost = false;
    bool PrintRaceGenerationLogs = true;
    /// The result viewer that registered last.
    engine::Ref<RaceResultViewer> ResultViewer;

private:
    REFLECT(RaceService);
};

/// Holds one test race's results for inspection.
class RaceResultViewer : public engine::Behaviour {
public:
    const RaceService::RaceData& GetRaceData() const { return raceData; }
    void SetRaceData(RaceService::RaceData data) { raceData = std::move(data); }
    void ExportToRaceReviewerSettings() {}

    RaceService::RaceData raceData{0, 0, 0};
    std::string fileName;

protected:
    void Awake() override;

private:
    REFLECT(RaceResultViewer);
};

/// A list of tracks to inspect; it does nothing by itself.
class RaceBehaviorChecker : public engine::Behaviour {
public:
    std::vector<engine::Ref<RaceBehavior>> raceBehaviors;

private:
    REFLECT(RaceBehaviorChecker);
};

}  // namespace game

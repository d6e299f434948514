#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/base/ordered_map.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "gamedata/data_class_generator.h"
#include "core/terrain/terrain.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game::gamedata {
struct SerializedRaceItem;
struct SerializedRuntimeRaceItem;
}  // namespace game::gamedata

namespace game {

class RaceBehavior;
class RaceManager;

/// A race of the catalogue: its id, terrain letters, recommendations, forced modifiers, the
/// number of racers its track is built for and, once built, the track itself (`Result`). A race
/// lives as long as the game data and is reused for every race with its id, so `Result` holds the
/// track of its latest build, or nothing when that build failed or the track was removed.
class ARace : public std::enable_shared_from_this<ARace> {
public:
    static constexpr const char* DATA_CACHE_TIMES_DONE_KEY_SUFFIX = "_rank";

    virtual ~ARace() = default;

    const std::string& RaceId() const { return _raceId; }
    const std::string& RecommendedGadgetPoolId() const { return _recommendedGadgetPoolId; }
    bool OverrideRecommendedGadget() const { return _overrideRecommendedGadget; }
    int32_t MaxRecommendedGadget() const { return _maxRecommendedGadget; }
    const std::string& DisplayNameOverride() const { return _displayNameOverride; }
    const std::string& ForcedModifier1() const { return _forcedModifiers[0]; }
    const std::string& ForcedModifier2() const { return _forcedModifiers[1]; }
    const std::string& ForcedModifier3() const { return _forcedModifiers[2]; }
    int32_t NumberOfChamps() const { return _numberOfChamps; }

    /// One letter per segment: upper case for 20 long, lower case for 10.
    virtual std::string Sequence() const { return _sequence; }
    virtual void SetSequence(std::string sequence) { _sequence = std::move(sequence); }

    /// The built track; null before a build, after a failed one, or once it was removed.
    RaceBehavior* Result() const;
    void SetResult(RaceBehavior* track);

    /// Builds the track and stores it in `Result` (null on failure, with the reason logged). The
    /// race must be held by a `shared_ptr`: the routine keeps a share of it while it runs.
    virtual engine::Routine InstantiateRace() = 0;
    /// Not supported: tracks are removed by the race manager. Throws std::logic_error.
    void DestroyRace();

    /// Times the player finished this race, saved under the id plus "_rank"; -1 when never.
    int32_t TimesDone() const;
    void SetTimesDone(int32_t value);
    /// Counts one more play of this race (a counter still at its start of -1 goes to 1).
    void IncrementRace();
    /// Makes ahead the room the counter's first save takes, for a finish that must not allocate.
    void MakeRoomToCount() const;
    /// The terrains met along the sequence (C, F, R and S in either case).
    std::set<TrackTerrain> GetRaceTerrains() const;

protected:
    std::string _raceId;
    std::string _sequence;
    std::string _recommendedGadgetPoolId;
    bool _overrideRecommendedGadget = false;
    int32_t _maxRecommendedGadget = 0;
    std::string _displayNameOverride;
    std::string _forcedModifiers[3];
    int32_t _numberOfChamps = 0;
    engine::Ref<RaceBehavior> _result;
};

/// The stored data of a hand-made race; its asset name is the race id.
class RaceLocalData : public engine::Object {
public:
    /// Times done, saved under the asset name plus the suffix; -1 when never.
    int32_t TimesDone() const;
    void SetTimesDone(int32_t value);
    void IncrementRace();
    /// Lower times done first.
    int CompareTo(const RaceLocalData& other) const;

    /// The track template's address.
    std::string racePrefabRef;
    /// The preview picture's sprite address.
    std::string racePreview;
    std::string raceLetterSequence;
    std::string _dataCacheTimesDoneKeySuffix = "_rank";

private:
    REFLECT(RaceLocalData);
};

/// A hand-made race: its track is a ready-made template named by its local data.
class CustomRace : public ARace {
public:
    explicit CustomRace(const gamedata::SerializedRaceItem& row);
    /// For the race test tools.
    CustomRace(RaceLocalData& localData, int32_t numberOfChamps, engine::Transform* parent);

    std::string Sequence() const override;
    /// The local data found under the race id, resolved on first use; null when none could be
    /// (an empty id, or a race manager without local data).
    RaceLocalData* GetRaceLocalData();
    std::string Preview();

    engine::Routine InstantiateRace() override;

private:
    RaceManager* Manager() const;
    engine::Transform* Parent() const;

    engine::Ref<engine::Transform> _raceParent;
    engine::Ref<RaceLocalData> _raceLocalData;
    bool _localDataResolved = false;
};

/// A generated race: its track is built at run time from its sequence and a race theme.
class RuntimeRace : public ARace {
public:
    /// The theme generated races are dressed in when no theme manager names one.
    static constexpr const char* DEFAULT_RACE_THEME = "RaceThemes/Meadow";

    explicit RuntimeRace(const gamedata::SerializedRuntimeRaceItem& row);
    /// The custom sequence of the set-up: forced modifiers from `race` when given.
    RuntimeRace(std::string id, std::string sequence, std::string gadgetPoolId, const ARace* race);
    /// For the race test tools.
    RuntimeRace(std::string id, std::string sequence, engine::Transform* parent, const ARace* race);

    /// Must be called before `InstantiateRace`.
    void SetupRaceParameters(engine::Transform* container, std::string biomeId,
                             int32_t numberOfChamps, std::string confettiPrefab);
    void OverrideRaceContainer(engine::Transform* container);
    const std::string& BiomeId() const { return _biomeId; }
    engine::Transform* Container() const { return _raceContainer.Get(); }
    const std::string& ConfettiPrefab() const { return _confettiPrefab; }
    engine::Transform* CustomRaceParent() const { return _customRaceParent.Get(); }

    engine::Routine InstantiateRace() override;

private:
    std::string _biomeId;
    engine::Ref<engine::Transform> _raceContainer;
    std::string _confettiPrefab;
    engine::Ref<engine::Transform> _customRaceParent;
};

/// The race catalogue, built from the "CUSTOM_RACES" and "RACES" tables. An id is taken from its
/// first row only, and where both tables name one id the hand-made race is the one kept.
class RaceDataGenerator : public gamedata::DataClassGenerator {
public:
    static constexpr const char* DEFAULT_RACE_ID = "Race31_M_Meadow";
    static constexpr const char* LOG_EMITTER = "RaceDataGenerator";

    /// Reads the race tables of the loaded game data.
    void Initialize() override;
    /// Builds the catalogue from the given rows (what `Initialize` does with the tables).
    void Build(const std::vector<gamedata::SerializedRaceItem>& customRaces,
               const std::vector<gamedata::SerializedRuntimeRaceItem>& runtimeRaces);

    const std::vector<std::shared_ptr<ARace>>& Races() const { return _races; }
    /// The races by id, in catalogue order.
    const engine::OrderedMap<std::string, std::shared_ptr<ARace>>& RacesDictionary() const {
        return _racesDictionary;
    }
    bool Contains(const std::string& id) const;
    /// True with the race when `id` is known. Otherwise false with the default race, or with
    /// null (and an error logged) when the catalogue lacks even that.
    bool TryGetRaceFromId(const std::string& id, std::shared_ptr<ARace>& race) const;
    /// A uniformly drawn race; null for an empty catalogue.
    std::shared_ptr<ARace> GetRandomRace() const;

private:
    void Add(std::shared_ptr<ARace> race);

    engine::OrderedMap<std::string, std::shared_ptr<ARace>> _racesDictionary;
    std::vector<std::shared_ptr<ARace>> _races;
};

}  // namespace game

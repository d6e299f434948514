#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/object/ref.h"
#include "core/terrain/terrain.h"
#include "services/threading/sequence.h"

namespace engine {
class TypeInfo;
}

namespace game {

class Character;
class TerrainType;
namespace deterministic {
class PermaBoostItemData;
}

namespace permaboost {

class PermaBoostController;
class PermaBoostGraphicParameters;

/// One perma-boost of a racer as the champ shows it: its effects and pose from its start to its
/// end. In a race the controller follows the simulation's events instead; these are ended at
/// the finish and reset when the controller is disabled, while a champ display drives one.
class PermaBoostBehavior : public std::enable_shared_from_this<PermaBoostBehavior> {
public:
    static constexpr float RUN_TRANSITION_SAFE_ZONE = 3.01f;
    static constexpr const char* LOG_EMITTER_ID = "PermaBoostBehavior";

    enum class State : int32_t { PENDING = 0, ACTIVE = 1, FINISHED = 2 };

    PermaBoostBehavior(Character* character,
                       std::shared_ptr<deterministic::PermaBoostItemData> boost,
                       PermaBoostController* controller, PermaBoostGraphicParameters* parameters);
    virtual ~PermaBoostBehavior() = default;

    virtual bool TriggerStartCondition() = 0;
    virtual bool TriggerEndCondition() = 0;
    virtual bool CanRepeat() const = 0;
    virtual int32_t PermaBoostAnimLayer() const = 0;
    virtual void OnTerrainEnter(const TerrainType* terrain);
    virtual void OnTerrainExit(const TerrainType* terrain);
    virtual void Reset();
    /// The class the graphic parameters name it by.
    virtual const engine::TypeInfo& Type() const = 0;

    void StartPermaBoost();
    void EndPermaBoost();
    void ForceStartPermaBoost() { StartPermaBoost(); }
    void ForceEndPermaBoost() { EndPermaBoost(); }
    /// One frame of the behaviour's own run (nothing in a race calls it).
    void DoUpdate();
    void FollowCharacter();
    void ApplyRotationToFx();
    void ApplyFxOffset();
    void ResetFxs();

    bool onTerrain() const { return _currentActiveTerrain != TrackTerrain::NONE; }
    bool HasGadgetActive() const;
    State GetState() const { return _state; }
    const std::shared_ptr<deterministic::PermaBoostItemData>& PermaBoostItem() const {
        return _permaBoostItem;
    }
    PermaBoostGraphicParameters* GraphicParameters() const { return _permaBoostGraphicParameters; }

protected:
    float LengthDone() const;
    /// After the cast time: the speed bonus, the pose's speed and layer.
    void CastStart();

    engine::Ref<Character> _character;
    TrackTerrain _terrain = TrackTerrain::NONE;
    TrackTerrain _previousTerrain = TrackTerrain::NONE;
    State _state = State::PENDING;
    float _activeDistance = 0;
    TrackTerrain _currentActiveTerrain = TrackTerrain::NONE;
    TrackTerrain _previousActiveTerrain = TrackTerrain::NONE;
    PermaBoostGraphicParameters* _permaBoostGraphicParameters;
    engine::Ref<PermaBoostController> _permaBoostController;
    std::shared_ptr<deterministic::PermaBoostItemData> _permaBoostItem;
    std::optional<pellwick::legacy::Sequence> _startSequence;
};

/// The bonus at the start of the race, on its terrain, for a distance.
class StartRacePermaBoost : public PermaBoostBehavior {
public:
    using PermaBoostBehavior::PermaBoostBehavior;
    bool TriggerStartCondition() override;
    bool TriggerEndCondition() override;
    bool CanRepeat() const override { return false; }
    int32_t PermaBoostAnimLayer() const override { return 3; }
    void Reset() override;
    const engine::TypeInfo& Type() const override;

private:
    bool _triggered = false;
};

/// The bonus over the last stretch of the race, when it ends on the boost's terrain.
class EndRacePermaBoost : public PermaBoostBehavior {
public:
    static constexpr float END_RACE_RUN_TRANSITION_SAFE_ZONE = 3.8f;
    EndRacePermaBoost(Character* character,
                      std::shared_ptr<deterministic::PermaBoostItemData> boost,
                      PermaBoostController* controller, PermaBoostGraphicParameters* parameters);
    bool TriggerStartCondition() override;
    bool TriggerEndCondition() override;
    bool CanRepeat() const override { return false; }
    int32_t PermaBoostAnimLayer() const override { return 3; }
    const engine::TypeInfo& Type() const override;

private:
    bool EndTriggerTest(float lengthDone) const;
    bool _triggered = false;
    float _totalLength = 0;
    float _startTriggerDistance = 0;
};

/// A bonus for as long as the champ is on the boost's terrain.
class OngoingPermaBoost : public PermaBoostBehavior {
public:
    using PermaBoostBehavior::PermaBoostBehavior;
    bool TriggerStartCondition() override { return onTerrain(); }
    bool TriggerEndCondition() override { return !onTerrain(); }
    bool CanRepeat() const override { return true; }
    int32_t PermaBoostAnimLayer() const override { return 2; }
    const engine::TypeInfo& Type() const override;
};

/// A bonus for a distance on entering the boost's terrain right after its previous terrain.
class TransitionPermaBoost : public PermaBoostBehavior {
public:
    using PermaBoostBehavior::PermaBoostBehavior;
    bool TriggerStartCondition() override { return onTerrain(); }
    bool TriggerEndCondition() override;
    bool CanRepeat() const override { return true; }
    int32_t PermaBoostAnimLayer() const override { return 3; }
    void OnTerrainEnter(const TerrainType* terrain) override;
    void OnTerrainExit(const TerrainType* terrain) override;
    const engine::TypeInfo& Type() const override;
};

}  // namespace permaboost
}  // namespace game

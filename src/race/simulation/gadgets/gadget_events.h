/*
 * Defines the events that gadget states record while a race is resolved, for playback to replay
 * later. They are small records on top of IEvent that hold plain values rather than pointers into
 * the race, so they stay valid after the state that made them has moved on. The first group
 * describes gadget effects such as speed, charge and stacks; the equip and charge events further
 * down carry a terrain for the race character.
 */
#pragma once

#include <cstdint>
#include <string>

#include "race/simulation/core/simulation_event.h"
#include "core/terrain/terrain.h"

namespace game::deterministic {

class DeterministicCompetitorState;
class DeterministicCompetitorData;
// Taken by reference below, so a declaration is enough here.
class GadgetChargeParameter;

/// A gadget speed state was entered: the distance and factor of its effect, on which terrain.
struct GadgetBonusSpeedEnterEvent : IEvent {
    GadgetBonusSpeedEnterEvent(float distance, float speedMultiplicative, DeterministicTerrain terrain)
        : distance(distance), speedMultiplicative(speedMultiplicative), terrain(terrain) {}
    std::string ToString() const override;
    float distance;
    float speedMultiplicative;
    DeterministicTerrain terrain;
};

/// A gadget speed state was left, with the use count left.
struct GadgetBonusSpeedExitEvent : IEvent {
    GadgetBonusSpeedExitEvent(std::string countKey, int32_t useCount, int32_t defaultUseCount)
        : countKey(std::move(countKey)), useCount(useCount), defaultUseCount(defaultUseCount) {}
    std::string ToString() const override;
    std::string countKey;
    int32_t useCount;
    int32_t defaultUseCount;
};

// Carries the index alone; the speed and distance of that boost are not part of the event.
struct GadgetBoostEnterEvent : IEvent {
    explicit GadgetBoostEnterEvent(int32_t boostIndex) : boostIndex(boostIndex) {}
    std::string ToString() const override;
    int32_t boostIndex;
};

// The numbers agree with the plain int mode of StartChargeGadgetEvent, so the two must change
// together.
enum class GadgetChargeTransferMode : int32_t { Charge = 0, Discharge = 1 };

struct GadgetChargeTransferEnterEvent : IEvent {
    GadgetChargeTransferEnterEvent(float ratio, float distanceToComplete, GadgetChargeTransferMode mode)
        : ratio(ratio), distanceToComplete(distanceToComplete), mode(mode) {}
    std::string ToString() const override;
    float ratio;
    float distanceToComplete;
    GadgetChargeTransferMode mode;
};

struct GadgetChargeTransferExitEvent : IEvent {
    explicit GadgetChargeTransferExitEvent(float ratio) : ratio(ratio) {}
    std::string ToString() const override;
    float ratio;
};

/// The gauge was full when a charge state was left.
struct GadgetChargedEvent : IEvent {
    std::string ToString() const override { return "GadgetChargedEvent"; }
};

// Holds the count on both sides of a change, such as 2 and 3, so a listener needs no memory of
// earlier events. The fields can be read through the getters but not altered.
struct GadgetStackingEvent : IEvent {
    enum class StackingTypeEnum : int32_t { Idle = 0, Using = 1 };
    GadgetStackingEvent(StackingTypeEnum type, DeterministicTerrain terrain, int32_t previous,
                        int32_t next)
        : _type(type), _terrain(terrain), _previous(previous), _next(next) {}
    StackingTypeEnum StackingType() const { return _type; }
    DeterministicTerrain StackTerrain() const { return _terrain; }
    int32_t PreviousStackCount() const { return _previous; }
    int32_t NextStackCount() const { return _next; }
    std::string ToString() const override;

private:
    StackingTypeEnum _type;
    DeterministicTerrain _terrain;
    int32_t _previous;
    int32_t _next;
};

// The gadget records of a racer's timeline. Played back, they reach the race character's bus as
// the character's own gadget events.

struct EquipGadgetEvent : IEvent {
    std::string ToString() const override;
    // No constructor takes the terrain, so it stays None until the creator assigns it.
    DeterministicTerrain terrain = DeterministicTerrain::None;
};

struct UnequipGadgetEvent : IEvent {
    std::string ToString() const override;
    DeterministicTerrain terrain = DeterministicTerrain::None;
};

struct StartChargeGadgetEvent : IEvent {
    // Both arguments serve construction alone; the event keeps a terrain and a mode, and no
    // reference to either.
    StartChargeGadgetEvent(const DeterministicCompetitorState& competitor,
                           const GadgetChargeParameter& charge);
    std::string ToString() const override;
    DeterministicTerrain terrain = DeterministicTerrain::None;
    int32_t mode = 0;  // 0 charge, 1 discharge
};

// Says nothing of the mode, so a listener that must tell charge from discharge has to remember it
// from the start event.
struct EndChargeGadgetEvent : IEvent {
    std::string ToString() const override;
    DeterministicTerrain terrain = DeterministicTerrain::None;
};

}  // namespace game::deterministic

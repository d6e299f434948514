#pragma once

#include <cstdint>
#include <memory>

#include "core/events/event_bus.h"
#include "engine/object/ref.h"
#include "core/terrain/terrain.h"

namespace game {

class Character;
class ACharacterEffect;

/// Base of the gadget records a racer's bus carries: the terrain the racer is on, as flags.
class GadgetEvent : public events::ObjectEvent {
public:
    deterministic::DeterministicTerrain terrain = deterministic::DeterministicTerrain::None;
};

/// A gadget speed effect starts (boost, gadget speed or stack bonus).
class EquipGadgetEvent : public GadgetEvent {};
/// A gadget speed effect ends, or the racer passes a gate that ends a terrain visually.
class UnequipGadgetEvent : public GadgetEvent {};

enum class GadgetChargeTransferMode : int32_t { Charge = 0, Discharge = 1 };

/// A charge-transfer state begins: `Charge` when the gadget gains charge with distance.
class StartChargeGadgetEvent : public GadgetEvent {
public:
    StartChargeGadgetEvent(deterministic::DeterministicTerrain terrain, float chargePerMeter);
    GadgetChargeTransferMode mode = GadgetChargeTransferMode::Charge;
};
class EndChargeGadgetEvent : public GadgetEvent {};
/// Declared for the gadget graphics; nothing raises it.
class TerrainChangedGadgetEvent : public GadgetEvent {};

/// Declared for the gadget graphics; nothing raises it.
class DeterministicTerrainEvent : public events::ObjectEvent {
public:
    deterministic::DeterministicTerrain terrain = deterministic::DeterministicTerrain::None;
};

/// The racer moves onto another terrain: raised by playback at every terrain-changing gate.
class RaceTerrainEvent : public events::ObjectEvent {
public:
    TrackTerrain terrain = TrackTerrain::NONE;
};

/// The racer finished; widgets bound to it stop listening.
struct CharacterEndRaceEvent : events::IEvent {
    engine::Ref<Character> character;
};

/// A timed character effect starts (`added`) or ends on the racer.
class CharacterEffectEvent : public events::ObjectEvent {
public:
    bool added = true;
    engine::Ref<ACharacterEffect> characterEffect;
};

}  // namespace game

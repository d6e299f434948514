#pragma once

#include <string>

#include "core/events/event_bus.h"

namespace game::social {

/// The player's coach name changed, sent on the game-wide bus by whoever renamed the coach.
struct PlayerNameUpdatedEvent : events::IEvent {
    PlayerNameUpdatedEvent() = default;
    explicit PlayerNameUpdatedEvent(std::string name) : newPlayerName(std::move(name)) {}
    std::string newPlayerName;
};

/// The player chose a favourite gadget, emoji or coach icon for their public profile; each
/// holds the chosen resource id.
struct OnSelectFavoriteEquipmentEvent : events::IEvent {
    OnSelectFavoriteEquipmentEvent() = default;
    explicit OnSelectFavoriteEquipmentEvent(std::string id) : favoriteEquipmentId(std::move(id)) {}
    std::string favoriteEquipmentId;
};

struct OnSelectFavoriteMojiEvent : events::IEvent {
    OnSelectFavoriteMojiEvent() = default;
    explicit OnSelectFavoriteMojiEvent(std::string id) : favoriteMojiId(std::move(id)) {}
    std::string favoriteMojiId;
};

struct OnSelectFavoriteCoachIconEvent : events::IEvent {
    OnSelectFavoriteCoachIconEvent() = default;
    explicit OnSelectFavoriteCoachIconEvent(std::string id) : favoriteCoachIconId(std::move(id)) {}
    std::string favoriteCoachIconId;
};

}  // namespace game::social

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/events/event_bus.h"
#include "engine/assets/addressables.h"

namespace game::events {

class AGameEvent;

/// Asks for the hand-made race of the trophy road: the downloader answers with
/// `RacesDownloadedEvent` once its content is on the device.
struct DownloadRaceEvent : IEvent {
    std::vector<engine::AssetReference> assetReferences;
};

/// Asks for the hand-made races of an event's levels.
struct DownloadEventRaceEvent : IEvent {
    std::shared_ptr<AGameEvent> gameEventItem;
};

/// The races asked for are on the device. `GameEventItem` is null for a trophy-road race.
struct RacesDownloadedEvent : IEvent {
    std::shared_ptr<AGameEvent> GameEventItem;
    std::vector<engine::AssetReference> AssetReferences;
};

/// Bytes of a confirmed race download that have arrived so far; sent every frame it runs.
struct CDNDownloadProgressionEvent : IEvent {
    int64_t currentDownloadSize = 0;
};

/// A confirmed race download failed.
struct CDNDownloadFailedEvent : IEvent {};

}  // namespace game::events

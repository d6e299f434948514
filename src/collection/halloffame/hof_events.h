#pragma once

#include <cstdint>
#include <memory>

#include <glm/vec2.hpp>

#include "core/events/event_bus.h"
#include "engine/object/ref.h"

namespace game {

class DioramaUI;
class FrameInventory;
class GalleryBannerUI;
class IInventoryResource;
class SilhouetteInventory;
class SilhouetteUI;

// What the hall of fame's loaders, pages and frames tell each other on the game's bus.

/// A frame view is made and initialised.
struct OnFrameInstantiatedEvent : events::IEvent {
    engine::Ref<DioramaUI> dioramaUI;
};
/// Every frame view and placeholder of the gallery is there (failed views counted as done).
struct OnAllFramesInstantiatedEvent : events::IEvent {};
/// The gallery's banner is made and initialised.
struct OnGalleryBannerInstantiatedEvent : events::IEvent {
    engine::Ref<GalleryBannerUI> galleryBannerUI;
};
/// The player starts observing a frame.
struct OnObserveFrameEvent : events::IEvent {
    engine::Ref<DioramaUI> currentFrame;
};
/// The player holds a finger on a silhouette: its contextual menu opens there.
struct OnSilhouetteHeldEvent : events::IEvent {
    engine::Ref<SilhouetteUI> silhouette;
};
/// The observation of a frame ends.
struct OnQuitObserveFrameEvent : events::IEvent {
    engine::Ref<DioramaUI> currentFrame;
};
/// A silhouette was revealed; the counts are those of its frame after the reveal.
struct OnAfterSilhouetteRevealed : events::IEvent {
    std::shared_ptr<SilhouetteInventory> silhouetteInventory;
    std::shared_ptr<FrameInventory> frameInventory;
    int32_t totalSilhouetteCount = 0;
    int32_t silhouetteRevealedCount = 0;
    engine::Ref<DioramaUI> dioramaUI;
};
/// A granted item belongs to a frame of the hall of fame.
struct FrameResourceReceive : events::IEvent {
    std::shared_ptr<IInventoryResource> addedResource;
    std::shared_ptr<FrameInventory> linkedFrame;
};
/// Shows or hides the full-screen blocker of the observed frame's overlay.
struct SetDioramaFocusInputBlockerEvent : events::IEvent {
    bool value = false;
};
/// Every frame view initialises itself again with its frame.
struct DioramaUIForceUpdateEvent : events::IEvent {};
/// Shows the rotatable copy of a frame, or hides it.
struct DioramaRotationSetupEvent : events::IEvent {
    bool show = false;
    engine::Ref<DioramaUI> dioramaUi;
};

/// The drag's deflection of the diorama this frame, two components in degrees.
struct DioramaRotationInputEvent : events::IEvent {
    glm::vec2 delta{0, 0};
};

}  // namespace game

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collection/halloffame/hof_events.h"
#include "collection/halloffame/hof_inventories.h"
#include "core/events/event_bus.h"
#include "core/managers/manager.h"
#include "engine/async/task.h"
#include "engine/reflect/reflect.h"

namespace game {

class IInventoryResource;
namespace gamedata {
class UnlockCondition;
}
class TrophyRoadManager;
struct BeforeInventoryAddEvent;

/// The hall of fame: galleries of frames whose silhouettes the player reveals once the items are
/// owned. Built from the balancing's hall-of-fame section at start; the states are read live
/// from the player inventory, so the manager keeps no copy of what is owned or revealed. It
/// answers the screens' and other features' questions (markers, counts, the frame of an item),
/// follows grants that bring a frame's item, and queues the rewards of revealed frames whose
/// diorama the player never received. A plain manager of the game: it starts once the
/// balancing, the gadgets and the inventory are known, since its frames read all three. Main
/// thread only.
class HofManager : public VIZORManager, public IDestroyableManager {
public:
    static constexpr const char* FRAME_COMPENSATION_TITLE_KEY =
        "COMPENSATION_TITLE_MISSING_ITEMS_GENERAL";
    static constexpr const char* FRAME_COMPENSATION_MESSAGE_KEY =
        "COMPENSATION_MISSING_ITEMS_GENERAL_2";
    static constexpr const char* FRAMES_TO_NOTIFY_KEY = "FRAMES_TO_NOTIFY";
    static constexpr const char* LOG_EMITTER = "HofManager";
    static constexpr const char* CHECK_CONNECTION_LOCA_KEY =
        "PLEASE_CHECK_YOUR_INTERNET_CONNECTION";
    /// The salt of the random stream the galleries are parsed in.
    static constexpr uint32_t RANDOM_STREAM = 0x484F4647;

    using FramePtr = std::shared_ptr<FrameInventory>;
    using GalleryPtr = std::shared_ptr<GalleryInventory>;

    HofManager();
    int32_t Priority() const override { return 30; }
    void DoDestroy() override;

    /// The manager of the running game; null outside it.
    static HofManager* Instance();

    /// Rebuilds the visible, locked and hidden lists and queues missed frame rewards.
    void RefreshGalleriesAndFramesLists();

    bool IsInHof(const IInventoryResource& resource) const;
    bool IsInHof(const std::string& resourceId) const { return ContainsResource(resourceId); }
    bool ContainsResource(const std::string& resourceId) const;
    FramePtr GetFrameFromResourceId(const std::string& resourceId) const;
    bool TryGetFrameInventoryFromResourceId(const std::string& resourceId, FramePtr& frame) const;
    bool TryGetFrameInventoryFromResource(const IInventoryResource& resource,
                                          FramePtr& frame) const;
    /// The first gallery holding a frame of that frame id.
    GalleryPtr GetGalleryFromResourceId(const std::string& frameId) const;
    bool TryGetGalleryInventoryFromResourceId(const std::string& frameId,
                                              GalleryPtr& gallery) const;
    bool TryGetGalleryInventoryFromResource(const IInventoryResource& resource,
                                            GalleryPtr& gallery) const;
    bool TryGetGalleryForFrame(const FrameInventory* frame, GalleryPtr& gallery) const;
    /// Whether an item not owned yet carries the hall-of-fame marker; never while the lobby's
    /// gadget page is open.
    bool ShouldDisplayHofMarker(const std::string& resourceId) const;

    bool HasItemToReveal(bool visibleOnly) const;
    int32_t GetTotalItemCountForStatus(SilhouetteState state, bool visibleOnly) const;
    int32_t GetTotalRevealedItemCount(bool visibleOnly) const {
        return GetTotalItemCountForStatus(SilhouetteState::Reveal, visibleOnly);
    }
    int32_t GetTotalRevealableItemCount(bool visibleOnly) const {
        return GetTotalItemCountForStatus(SilhouetteState::Revealable, visibleOnly);
    }
    int32_t GetRevealItemCountForFrame(const FrameInventory& frame, bool visibleOnly) const;
    int32_t GetRevealableItemCountForFrame(const FrameInventory& frame, bool visibleOnly) const;
    int32_t GetRevealableItemCountForGallery(const GalleryInventory& gallery,
                                             bool visibleOnly) const;
    int32_t GetRevealableItemCountForGallery(const std::string& id, bool visibleOnly) const;
    int32_t GetCompletedFramesForGallery(const GalleryInventory& gallery, bool visibleOnly) const;
    int32_t GetTotalCompletedFrames(bool visibleOnly) const;
    int32_t GetTotalVisibleFramesForGallery(const GalleryInventory& gallery) const;
    int32_t GetTotalVisibleFrames() const;
    int32_t GetTotalVisibleLockedFramesForGallery(const GalleryInventory& gallery) const;
    int32_t GetTotalVisibleLockedFrames() const;
    int32_t GetTotalFrames(bool visibleOnly) const;
    int32_t GetTotalNewVisibleFrames() const;
    int32_t GetTotalNewGalleries(bool visibleOnly) const;
    /// What the revealed frames reward in that resource, summed.
    int32_t GetQuantityForResourceId(const std::string& itemId) const;

    /// Ids each followed by ";", for analytics.
    std::string GetCompletedFrames() const;
    std::string GetAvailableFrames(bool visibleOnly) const;
    std::string GetAvailableGalleries(bool visibleOnly) const;

    /// The gallery `offset` away, one step wrapping round at either end.
    bool TryGetOffsetGallery(const GalleryInventory* current, int32_t offset,
                             GalleryPtr& gallery) const;
    static bool IsValidIndex(const std::vector<GalleryPtr>& galleries, int32_t index) {
        return index >= 0 && index < static_cast<int32_t>(galleries.size());
    }
    void ResetFramesToNotify();

    const std::vector<std::string>& FramesToNotify() const { return _framesToNotify; }
    const std::vector<GalleryPtr>& Galleries() const { return _galleries; }
    const std::vector<GalleryPtr>& VisibleGalleries() const { return _visibleGalleries; }
    const std::vector<GalleryPtr>& HiddenGalleries() const { return _hiddenGalleries; }
    const std::vector<FramePtr>& Frames() const { return _frames; }
    const std::vector<FramePtr>& VisibleFrames() const { return _visibleFrames; }
    const std::vector<FramePtr>& LockedFrames() const { return _lockedFrames; }
    const std::vector<FramePtr>& HiddenFrames() const { return _hiddenFrames; }
    bool IsFrameFocused() const { return _isFrameFocused; }
    /// Rewards that the next end of the game's start hands back.
    const std::vector<std::shared_ptr<IInventoryResource>>& ToGiveBackRewards() const {
        return _toGiveBackRewards;
    }
    TrophyRoadManager* GetTrophyRoadManager() const;
    /// Whether the hall of fame is open to the player (its unlock condition, read from
    /// `UNLOCK_CONDITION_PATH`); closed when that condition is missing.
    bool IsFeatureUnlocked() const;
    static constexpr const char* UNLOCK_CONDITION_PATH = "Unlocks/HallOfFame";
    gamedata::UnlockCondition* hallOfFameFeatureUnlockCondition = nullptr;

    void OnBeforeInventoryItemAdded(BeforeInventoryAddEvent event);
    void OnGameManagerStartFinished();
    void OnObserveFrame(OnObserveFrameEvent) { _isFrameFocused = true; }
    void OnQuitObserveFrame(OnQuitObserveFrameEvent) { _isFrameFocused = false; }

    /// Downloads the content of the galleries whose download requirements hold, then of the
    /// frames; a failed download of the galleries leaves the frames for a later start.
    engine::Task<void> PreloadValidAssets();

protected:
    void OnStart() override;

private:
    REFLECT(HofManager);

    void CheckIfFrameGaveReward(const FrameInventory& frame);
    void PatchPlayerDiorama(const FrameInventory& frame);
    void OnAddResource(const std::shared_ptr<IInventoryResource>& resource);
    bool InVisibleFrames(const FrameInventory& frame) const;
    bool InVisibleGalleries(const GalleryInventory& gallery) const;
    const std::vector<FramePtr>& FramesConcerned(bool visibleOnly) const {
        return visibleOnly ? _visibleFrames : _frames;
    }

    std::vector<std::string> _framesToNotify;
    std::vector<GalleryPtr> _galleries;
    std::vector<GalleryPtr> _visibleGalleries;
    std::vector<GalleryPtr> _hiddenGalleries;
    std::vector<FramePtr> _frames;
    std::vector<FramePtr> _visibleFrames;
    std::vector<FramePtr> _lockedFrames;
    std::vector<FramePtr> _hiddenFrames;
    bool _isFrameFocused = false;
    std::vector<std::shared_ptr<IInventoryResource>> _toGiveBackRewards;
    std::vector<GalleryPtr> _galleriesArray;
};

}  // namespace game

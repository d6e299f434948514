#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "data/inventory/player_inventory_controller.h"
#include "engine/object/ref.h"

namespace pellwick::data {
class DebouncedProcessor;
}

namespace pellwick::data::inventory {

/// Keeps the whole inventory as one key of the data cache, which uploads it with the rest of
/// the player's data by its own rules.
class PlayerInventoryOnlineDataCacheController : public APlayerInventoryController {
public:
    explicit PlayerInventoryOnlineDataCacheController(InventoryControllerParts parts);

    void SaveInventoryLocally(bool flush) override;
    void UploadNow() override;
    void StartUpload() override;
    void MarkAllResourcesAsDirty() override {}
};

/// Keeps the inventory on the device only, records which resources changed, and sends just
/// those to the back end's inventory route once changes have calmed down, on every focus change
/// and at quit. The changed ids are stored, so changes made offline or before a crash are sent
/// at a later upload; ids changed again while a request is under way stay marked.
class PlayerInventoryOptimizedController : public APlayerInventoryController {
public:
    static constexpr const char* DIRTY_KEYS_CACHE_KEY = "PlayerInventory.DirtyKeys";

    explicit PlayerInventoryOptimizedController(InventoryControllerParts parts);

    int32_t AddQuantityToInventory(const std::string& resourceId, int32_t quantity, bool save,
                                   const std::string& source, const std::string& funnelId,
                                   const analytics::AnalyticsParameters* context) override;
    void DeleteResource(const std::string& resourceId, bool save, const std::string& source = {},
                        const std::string& funnelId = {},
                        const analytics::AnalyticsParameters* context = nullptr) override;
    void SaveInventoryLocally(bool flush) override;
    void UploadNow() override;
    void StartUpload() override;
    void MarkAllResourcesAsDirty() override;
    /// Keeps room for marking as many ids as well.
    void KeepRoomForNewItems(size_t count) override;
    void Dispose() override;

    /// Sends the changed resources; true when there was nothing to send or the back end
    /// accepted them.
    engine::Task<bool> PerformSave();
    void OnFocusChanged(bool focused);

    /// The ids changed and not yet acknowledged, in order of first change.
    const std::vector<std::string>& DirtyInventoryKeys() const { return *_dirtyInventoryKeys; }

    /// Marks the resource for the next upload (a change of it does, before the change is
    /// stored); the marks are stored with the inventory.
    void MarkDirty(const std::string& resourceId);

private:
    void StoreDirtyKeys();
    engine::Task<void> RunSave();
    void OnQuit();
    void OnDestroyed() override;

    engine::Ref<DebouncedProcessor> _saveDebouncedProcessor;
    std::shared_ptr<std::vector<std::string>> _dirtyInventoryKeys;
    /// The ids marked while an upload is on its way, which its acknowledgement leaves marked.
    std::unordered_set<std::string> _freshDirtyInventoryKeys;
    std::vector<std::string> _currentDirtyInventoryKeys;
    /// Ids acknowledged, kept with their room for the next markings, up to `kMostSpareKeys`.
    std::vector<std::string> _spareKeys;
    static constexpr size_t kMostSpareKeys = 256;
    int32_t _uploadsOnTheirWay = 0;
    bool _subscribed = false;
};

}  // namespace pellwick::data::inventory

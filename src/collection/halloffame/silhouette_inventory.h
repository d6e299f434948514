#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace game {

class IInventoryResource;

/// Where one collectible of a hall-of-fame frame stands for the player.
enum class SilhouetteState : int32_t { Hidden = 0, Revealable = 1, Reveal = 2 };

/// One collectible of a frame as read from its FRAME_ITEMS row: the item and the reward of
/// revealing it.
struct SilhouetteParsed {
    std::shared_ptr<IInventoryResource> resource;
    std::shared_ptr<IInventoryResource> reward;
    const std::shared_ptr<IInventoryResource>& Resource() const { return resource; }
    const std::shared_ptr<IInventoryResource>& Reward() const { return reward; }
};

/// One collectible item of a hall-of-fame frame. It keeps no progress of its own: its state is
/// read from the player inventory and the collections each time it is asked, and the only
/// thing it writes is the reveal, a quantity of 1 under its key. Main thread only.
class SilhouetteInventory {
public:
    /// `resourceId` is the item's resource id as the balancing writes it; `frameId` its frame.
    SilhouetteInventory(const std::string& resourceId, const std::string& frameId);
    SilhouetteInventory(SilhouetteParsed parsed, const std::string& frameId);

    /// Frame id, ".", then the item's resource id as the resource factory spells it.
    const std::string& Key() const { return key; }
    /// The item with quantity 1, or null when its id names no resource.
    const std::shared_ptr<IInventoryResource>& InventoryResource() const {
        return _inventoryResource;
    }
    /// Revealed once its key is held; otherwise revealable while the player owns the item.
    SilhouetteState State() const;
    /// Setting `Reveal` records the reveal in the player inventory; other values do nothing.
    void SetState(SilhouetteState state);
    const SilhouetteParsed& ParsedData() const { return _parsedData; }
    const std::shared_ptr<IInventoryResource>& Resource() const { return _parsedData.resource; }

private:
    std::string key;
    std::shared_ptr<IInventoryResource> _inventoryResource;
    SilhouetteParsed _parsedData;
};

}  // namespace game

#pragma once

#include <memory>
#include <optional>
#include <string>

#include "rewards/infos/reward_info.h"

namespace game::deterministic {
class PermaBoostItemData;
}

namespace game::rewards {

/// A skin gained: its id in the skin table, its translated name and rarity, whether the player
/// already had it (its gems then follow it), and whether it came from the VIP pass. It can be
/// one side of a choice.
class SkinInfo : public IDisplayableRewardInfo {
public:
    SkinInfo() = default;
    /// The skin of a skin id, with or without "skin_" in front. An id the skin table lacks is
    /// logged and gives the base white skin, as the skin service answers.
    static std::optional<SkinInfo> FromSkinId(const std::string& skinId);

    const std::string& SkinId() const { return _skinId; }
    const std::string& DisplayName() const { return _displayName; }
    int RaritySortOrder() const { return _raritySortOrder; }

    void ShowReward(ChoosableItemDisplayer& displayer) override;
    bool HasCounter() const override { return false; }
    void StopCurrencyCounterFill(ChoosableItemDisplayer& displayer, engine::Routine fill) override;
    /// Grants the skin: its inventory quantity becomes 1 and is saved.
    void OnReceive() override;

    bool isVip = false;
    bool isDuplicated = false;

private:
    std::string _skinId;
    std::string _displayName;
    int _raritySortOrder = -1;
};

/// An emoji gained: its row of the emoji table and whether the player already had it.
class EmojiInfo {
public:
    /// None, logged, for an emoji the table lacks.
    static std::shared_ptr<EmojiInfo> FromResource(const ResourcePtr& resource);

    const std::string& ItemId() const { return _itemId; }
    const std::string& DisplayName() const { return _displayName; }
    int RaritySortOrder() const { return _raritySortOrder; }
    /// The address of the emoji's animated template; empty when none is authored.
    const std::string& TemplateAddress() const { return _templateAddress; }

    bool isDuplicated = false;

private:
    std::string _itemId;
    std::string _displayName;
    int _raritySortOrder = -1;
    std::string _templateAddress;
};

/// A coach icon gained: its id and resource, and whether the player already had it.
class CoachIconInfo {
public:
    /// None, logged, for an icon that neither the icon inventory nor the table knows.
    static std::shared_ptr<CoachIconInfo> FromResource(const ResourcePtr& resource);

    const std::string& ItemId() const { return _itemId; }
    const ResourcePtr& InventoryResource() const { return _inventoryResource; }
    void SetInventoryResource(ResourcePtr resource) { _inventoryResource = std::move(resource); }

    bool isDuplicated = false;

private:
    std::string _itemId;
    ResourcePtr _inventoryResource;
};

/// A perk gained, with its translated name and description.
class PerkInfo {
public:
    PerkInfo(ResourcePtr perk, bool isVip);

    bool IsVip() const { return _isVip; }
    const ResourcePtr& PerkInventoryResource() const { return _perkInventoryResource; }
    const std::string& PerkId() const { return _perkId; }
    const std::string& DisplayName() const { return _displayName; }
    const std::string& Description() const { return _description; }

private:
    bool _isVip = false;
    ResourcePtr _perkInventoryResource;
    std::string _perkId;
    std::string _displayName;
    std::string _description;
};

/// A perma boost gained, at the level the player now holds it.
class PermaBoostInfo {
public:
    /// None, logged, for a perma boost the table lacks.
    static std::shared_ptr<PermaBoostInfo> FromResource(const ResourcePtr& resource, bool isVip);

    const std::shared_ptr<deterministic::PermaBoostItemData>& PermaBoostItem() const {
        return _permaBoostItem;
    }
    /// A levelled boost at level 2 or more: an upgrade rather than a first unlock.
    bool IsUpgrade() const;
    bool IsVip() const { return _isVip; }

private:
    std::shared_ptr<deterministic::PermaBoostItemData> _permaBoostItem;
    bool _isVip = false;
};

}  // namespace game::rewards

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collection/halloffame/silhouette_inventory.h"
#include "engine/assets/addressables.h"
#include "gamedata/requirements/requirement.h"
#include "gamedata/tables/hall_of_fame_tables.h"

namespace game::gamedata {
class RequirementsFactory;
}

namespace game {

/// Where a frame stands; New, Incomplete, Revealable and Reveal are the states shown.
enum class FrameState : int32_t {
    Hidden = 0,
    Locked = 1,
    New = 2,
    Incomplete = 3,
    Revealable = 4,
    Reveal = 5,
    Default = 6,
};

/// What unlocks a frame: a trophy count, an online date, or any other requirement.
enum class FrameRequirementType : int32_t { Trophies = 0, ComingSoon = 1, Default = 2 };

enum class GalleryState : int32_t { Hidden = 0, New = 1, Revealed = 2, Completed = 3 };

/// A FRAMES row with its items and requirements, read once at the hall of fame's start.
struct FrameParsed {
    FrameParsed(const gamedata::SerializedFrame& row,
                const std::vector<gamedata::SerializedFrameItem>& items,
                gamedata::RequirementsFactory& requirements);

    std::string Id;
    std::string GalleryId;
    std::string LocaTitle;
    std::string LocaDesc;
    int32_t ViewOrder = 0;
    gamedata::RequirementList Requirement;
    gamedata::RequirementList HideRequirement;
    gamedata::RequirementList DownloadRequirement;
    std::shared_ptr<IInventoryResource> Reward;
    std::vector<SilhouetteParsed> Items;
    engine::AssetReference DioramaRef;
    std::string AddressableId;
};

/// A GALLERIES row with its frames, read once at the hall of fame's start.
struct GalleryParsed {
    GalleryParsed(const gamedata::SerializedGallery& row,
                  const std::vector<gamedata::SerializedFrame>& frames,
                  const gamedata::TextMap<std::vector<gamedata::SerializedFrameItem>>& itemPools,
                  gamedata::RequirementsFactory& requirements);

    std::string Id;
    std::string LocaTitle;
    int32_t ViewOrder = 0;
    gamedata::RequirementList Requirement;
    gamedata::RequirementList DownloadRequirement;
    std::vector<FrameParsed> Items;
    engine::AssetReference GalleryRef;
    engine::AssetReference GalleryBannerRef;
};

/// One frame (diorama) of the hall of fame. It holds no progress: its state is read from the
/// player inventory, its silhouettes and the hall-of-fame manager's lists each time it is asked.
/// Main thread only.
class FrameInventory {
public:
    FrameInventory(FrameParsed parsed, const std::string& galleryId);

    /// Its key is held, or every silhouette is revealed (a frame without one is).
    bool Revealed() const;
    FrameState State() const;
    bool IsFrameLocked() const;
    bool IsFrameVisible() const;
    /// The hide requirements do not all hold; never for the always-true list.
    bool IsFrameHidden() const;
    FrameRequirementType GetFrameRequirementType() const;
    int32_t GetFrameTrophiesRequirement() const;
    bool IsFrameRedDotNewAlreadySeen() const;
    bool ShouldShowFrameNotif() const;
    std::vector<engine::AssetReference> assetReferences() const { return {ParsedData.DioramaRef}; }
    const gamedata::RequirementList& downloadRequirements() const {
        return ParsedData.DownloadRequirement;
    }

    /// Gallery id + "." + frame id.
    const std::string& Key() const { return _key; }
    int32_t ViewOrder() const { return ParsedData.ViewOrder; }
    /// The diorama resource of the frame id.
    const std::shared_ptr<IInventoryResource>& InventoryResource() const { return _resource; }
    const std::vector<std::shared_ptr<SilhouetteInventory>>& Silhouettes() const {
        return _silhouettes;
    }
    /// "red_dot_hof_" + frame id.
    const std::string& FrameRedDotId() const { return _frameRedDotId; }

    FrameParsed ParsedData;

private:
    std::string _key;
    std::shared_ptr<IInventoryResource> _resource;
    std::vector<std::shared_ptr<SilhouetteInventory>> _silhouettes;
    std::string _frameRedDotId;
};

/// The trophies a requirement list asks for: trophy and league requirements set it, and the
/// walk stops at the first requirement after one that compares upwards or for equality.
int32_t TrophyThreshold(const gamedata::RequirementList& requirements);

/// One gallery: a page of frames. Like its frames it holds no progress. Main thread only.
class GalleryInventory {
public:
    GalleryInventory(GalleryParsed parsed, const std::string& galleryId);

    bool IsGalleryVisible() const;
    /// Its key is held, or some frame is neither hidden nor locked.
    bool Revealed() const;
    GalleryState State() const;
    /// Setting `Revealed` writes the gallery's key; other values do nothing.
    void SetState(GalleryState state);
    bool IsGalleryRedDotNewAlreadySeen() const;
    bool ShouldShowGalleryNotif() const { return IsGalleryVisible(); }
    static int32_t GetGalleryTrophiesRequirement(const GalleryInventory& gallery) {
        return TrophyThreshold(gallery.ParsedData.Requirement);
    }
    std::vector<engine::AssetReference> assetReferences() const {
        return {ParsedData.GalleryRef, ParsedData.GalleryBannerRef};
    }
    const gamedata::RequirementList& downloadRequirements() const {
        return ParsedData.DownloadRequirement;
    }

    const std::string& Key() const { return _key; }
    int32_t ViewOrder() const { return ParsedData.ViewOrder; }
    const std::shared_ptr<IInventoryResource>& InventoryResource() const { return _resource; }
    const std::vector<std::shared_ptr<FrameInventory>>& Frames() const { return _frames; }
    /// "red_dot_hof_" + gallery id.
    const std::string& GalleryRedDotId() const { return _galleryRedDotId; }

    GalleryParsed ParsedData;

private:
    std::string _key;
    std::shared_ptr<IInventoryResource> _resource;
    std::vector<std::shared_ptr<FrameInventory>> _frames;
    std::string _galleryRedDotId;
};

}  // namespace game

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gamedata/tables/row_set.h"

namespace game::gamedata {

/// A FRAMES row: one diorama of a gallery, its reward and when it shows.
struct SerializedFrame {
    std::optional<std::string> FRAME_ID;
    std::optional<std::string> GALLERY_ID;
    std::optional<std::string> REWARD_ID;
    int32_t REWARD_QUANTITY = 0;
    int32_t VIEW_ORDER = 0;
    std::optional<std::string> REQUIREMENT_ID;
    std::optional<std::string> HIDE_REQUIREMENT_ID;
    std::optional<std::string> DOWNLOAD_REQUIREMENT_ID;
    std::optional<std::string> TITLE_LOCA_KEY;
    std::optional<std::string> DESC_LOCA_KEY;
    std::optional<std::string> ADDRESSABLE;
};

/// A FRAME_ITEMS row: one collectible of a frame, whose ownership reveals a silhouette.
struct SerializedFrameItem {
    std::optional<std::string> FRAME_ID;
    std::optional<std::string> ITEM_ID;
    std::optional<std::string> REVEAL_REWARD_ID;
    int32_t REVEAL_REWARD_QUANTITY = 0;
};

/// A GALLERIES row: a page of frames, its order and its pictures.
struct SerializedGallery {
    std::optional<std::string> GALLERY_ID;
    int32_t VIEW_ORDER = 0;
    std::optional<std::string> REQUIREMENT_ID;
    std::optional<std::string> DOWNLOAD_REQUIREMENT_ID;
    std::optional<std::string> TITLE_LOCA_KEY;
    std::optional<std::string> ADDRESSABLE_ICON;
    std::optional<std::string> ADDRESSABLE_BANNER;
};

/// The hall of fame's rows grouped for look-up, built once per load and read-only after: items
/// by frame id and frames by gallery id (rows without the key left out), each in table order,
/// and every frame and gallery row as listed.
struct FrameConfig {
    FrameConfig() = default;
    FrameConfig(const std::vector<SerializedFrame>& frames,
                const std::vector<SerializedFrameItem>& items,
                const std::vector<SerializedGallery>& galleries);

    TextMap<std::vector<SerializedFrameItem>> FrameItemPools;
    std::vector<SerializedFrame> Frames;
    TextMap<std::vector<SerializedFrame>> FramePools;
    std::vector<SerializedGallery> Galleries;
};

/// The "hall_of_fame" section of the balancing document.
class HallOfFameData {
public:
    virtual ~HallOfFameData() = default;

    /// Builds `FrameConfig` anew from the three lists.
    virtual void SetDataConfigs();
    const gamedata::FrameConfig& FrameConfig() const { return _frameConfig; }

    std::vector<SerializedFrame> FRAMES;
    std::vector<SerializedFrameItem> FRAME_ITEMS;
    std::vector<SerializedGallery> GALLERIES;

private:
    gamedata::FrameConfig _frameConfig;
};

}  // namespace game::gamedata

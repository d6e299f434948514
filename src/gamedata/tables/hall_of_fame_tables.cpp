/*
 * Binds the hall of fame columns by name and groups the loaded rows for look-up. The three lists
 * of HallOfFameData are filled first, then SetDataConfigs() copies them into a FrameConfig; later
 * changes to the lists stay invisible until it is called again.
 */
#include "gamedata/tables/hall_of_fame_tables.h"

#include "engine/reflect/type_registry.h"

namespace game::gamedata {

REGISTER_TYPE(SerializedFrame) {
    using R = SerializedFrame;
    type.Field("FRAME_ID", &R::FRAME_ID).Field("GALLERY_ID", &R::GALLERY_ID);
    type.Field("REWARD_ID", &R::REWARD_ID).Field("REWARD_QUANTITY", &R::REWARD_QUANTITY);
    type.Field("VIEW_ORDER", &R::VIEW_ORDER).Field("REQUIREMENT_ID", &R::REQUIREMENT_ID);
    type.Field("HIDE_REQUIREMENT_ID", &R::HIDE_REQUIREMENT_ID);
    type.Field("DOWNLOAD_REQUIREMENT_ID", &R::DOWNLOAD_REQUIREMENT_ID);
    type.Field("TITLE_LOCA_KEY", &R::TITLE_LOCA_KEY).Field("DESC_LOCA_KEY", &R::DESC_LOCA_KEY);
    type.Field("ADDRESSABLE", &R::ADDRESSABLE);
}

REGISTER_TYPE(SerializedFrameItem) {
    using R = SerializedFrameItem;
    type.Field("FRAME_ID", &R::FRAME_ID).Field("ITEM_ID", &R::ITEM_ID);
    type.Field("REVEAL_REWARD_ID", &R::REVEAL_REWARD_ID);
    type.Field("REVEAL_REWARD_QUANTITY", &R::REVEAL_REWARD_QUANTITY);
}

REGISTER_TYPE(SerializedGallery) {
    using R = SerializedGallery;
    type.Field("GALLERY_ID", &R::GALLERY_ID).Field("VIEW_ORDER", &R::VIEW_ORDER);
    type.Field("REQUIREMENT_ID", &R::REQUIREMENT_ID);
    type.Field("DOWNLOAD_REQUIREMENT_ID", &R::DOWNLOAD_REQUIREMENT_ID);
    type.Field("TITLE_LOCA_KEY", &R::TITLE_LOCA_KEY);
    type.Field("ADDRESSABLE_ICON", &R::ADDRESSABLE_ICON);
    type.Field("ADDRESSABLE_BANNER", &R::ADDRESSABLE_BANNER);
}

REGISTER_TYPE(HallOfFameData) {
    type.FullName("Game.HallOfFame.HallOfFameData");
    type.Field("FRAMES", &HallOfFameData::FRAMES);
    type.Field("FRAME_ITEMS", &HallOfFameData::FRAME_ITEMS);
    type.Field("GALLERIES", &HallOfFameData::GALLERIES);
}

FrameConfig::FrameConfig(const std::vector<SerializedFrame>& frames,
                         const std::vector<SerializedFrameItem>& items,
                         const std::vector<SerializedGallery>& galleries)
    : Frames(frames), Galleries(galleries) {
    for (const SerializedFrameItem& item : items) {
        // The key is tested before it is dereferenced. An item without a frame id is left out
        // altogether, as no ungrouped list of items is kept.
        if (item.FRAME_ID) FrameItemPools[*item.FRAME_ID].push_back(item);
    }
    for (const SerializedFrame& frame : frames) {
        // Pools hold copies of the rows. A frame without a gallery id gets no pool but still
        // appears in Frames.
        if (frame.GALLERY_ID) FramePools[*frame.GALLERY_ID].push_back(frame);
    }
}

void HallOfFameData::SetDataConfigs() {
    // The qualified name is needed because the member function FrameConfig() hides the type inside
    // the class. The assignment replaces the old contents, so references into the earlier pools
    // must not be kept across this call.
    _frameConfig = gamedata::FrameConfig(FRAMES, FRAME_ITEMS, GALLERIES);
}

}  // namespace game::gamedata

// The badges of the collections: new skins and emojis, what is new in the collection as a
// whole, and the hall of fame's revealable items, frames and galleries.
#include "collection/skins/skin_service.h"
#include "ui/flow/badges/badge_counts.h"
#include "ui/flow/badges/red_dot_kinds.h"

namespace game {

REGISTER_RED_DOT_KIND(SkinRedDotEvent);
REGISTER_RED_DOT_KIND(EmojiRedDotEvent);
REGISTER_RED_DOT_KIND(CollectionRedDotEvent);
REGISTER_RED_DOT_KIND(HofRevealableItemsRedDotEvent);
REGISTER_RED_DOT_KIND(HofFrameRedDotEvent);
REGISTER_RED_DOT_KIND(HofGalleryRedDotEvent);

namespace {

int32_t CountNotifiedSkins() {
    const SkinService* skins = SkinService::Instance();
    return skins ? static_cast<int32_t>(skins->NotifiedSkins().size()) : 0;
}

}  // namespace

QUORVANE_BADGE_COUNT(NotifiedSkins, &CountNotifiedSkins);

}  // namespace game

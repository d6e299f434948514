/*
 * Looks up an asset reference by font file name in a plain list filled through reflection.
 */
#include "ui/flow/font_addressables_lister.h"

#include "engine/reflect/type_registry.h"

namespace game {

bool FontAddressablesLister::TryGetFontAddressable(std::string_view fileName,
                                                   engine::AssetReference& reference) const {
    for (const FontAddressableEntry& entry : fontAssets) {
        // The match is exact, case included, and the first of two equal names wins.
        if (entry.fileName != fileName) continue;
        reference = entry.reference;
        return true;
    }
    // Cleared on a miss, so the caller is not left with a reference from an earlier look-up.
    reference = {};
    return false;
}

REGISTER_TYPE(FontAddressableEntry) {
    type.Field("fileName", &FontAddressableEntry::fileName);
    type.Field("reference", &FontAddressableEntry::reference);
}

REGISTER_TYPE(FontAddressablesLister, engine::Object) {
    type.FullName("Game.FontAddressablesLister");
    type.Field("fontAssets", &FontAddressablesLister::fontAssets);
}

}  // namespace game

#pragma once

#include <string>
#include <vector>

#include "engine/assets/addressables.h"
#include "engine/object/object.h"
#include "engine/reflect/reflect.h"

namespace game {

/// One font file name ("Quicksand-Bold.asset") and the address of its asset.
struct FontAddressableEntry {
    std::string fileName;
    engine::AssetReference reference;
};

/// The addresses of the text renderer's font, sprite and material assets by file name, so that
/// a look-up by path can be served from downloaded content. A data asset listed at start-up.
class FontAddressablesLister : public engine::Object {
public:
    /// The reference registered under exactly that file name.
    bool TryGetFontAddressable(std::string_view fileName, engine::AssetReference& reference) const;

private:
    REFLECT(FontAddressablesLister);

    std::vector<FontAddressableEntry> fontAssets;
};

}  // namespace game

#pragma once

#include <string>
#include <string_view>

#include "engine/base/ordered_map.h"
#include "engine/object/object.h"
#include "engine/reflect/reflect.h"

namespace game {
class IInventoryResource;
}

namespace game::gamedata {

/// Names any inventory resource, and its kind, in the current language. Item names are kept
/// once translated, until the language changes. Main thread only.
class ItemModelLocalizationCenter : public engine::Object {
public:
    /// The resource's own name; a chest's name; a multiplier's kind; else the translation of
    /// its id.
    std::string GetLocalizedItemModelName(const IInventoryResource& resource);
    /// The translation of the id in capitals, kept; the empty text for an unknown term.
    std::string GetLocalizedItemModel(std::string_view itemModelId);
    /// The name of the resource's kind ("Gems", "Chests"...).
    std::string GetLocalizedItemTypeName(const IInventoryResource* resource) const;
    /// The translated name of the chest of that id; the empty text when no chest has it.
    static std::string GetChestNameById(const std::string& chestId);

private:
    REFLECT(ItemModelLocalizationCenter);

    engine::OrderedMap<std::string, std::string> _localizationDictionary;
    std::string _dictionaryLanguage;
};

}  // namespace game::gamedata

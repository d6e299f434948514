#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/managers/manager.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace game {

class Currency;
class EquipmentRaritySpecs;
class Rarity;
class VisualGadgetSO;
struct InventoryItemAddedEvent;

/// Where features find authored assets by id: currencies, visual gadgets, gadget rarities and
/// emoji rarities. A data-asset manager; when the inventory gains some of a currency, the
/// matching currency asset hears of it. Main thread only.
class ScriptableManager : public AScriptableManager {
public:
    /// The registry once it has started; null before.
    static ScriptableManager* Instance();

    /// Clears the started flag and stops listening to the inventory.
    void DoDestroy() override;

    /// Every currency asset of the game, as authored.
    const std::vector<engine::Ref<Currency>>& Currencies() const { return _currencies; }

    /// The emoji rarity of that id, case ignored: the game's rarities serve the emojis too, so
    /// that one table holds every rarity's look (an emoji's bubble among them). False and null
    /// for an id that names none.
    static bool TryGetEmojiRarity(std::string_view id, const Rarity*& rarity);
    /// The authored visual asset of a gadget by string id, or by numeric id; null for none.
    VisualGadgetSO* IdToVisualGadgetSO(std::string_view stringId) const;
    VisualGadgetSO* GetEquipmentById(int32_t id) const;
    /// The authored gadget rarity of that id; null for none.
    EquipmentRaritySpecs* GetEquipmentRarityById(std::string_view id) const;

    std::vector<engine::Ref<Currency>> _currencies;

protected:
    void OnStart() override;

private:
    REFLECT(ScriptableManager);

    void OnInventoryItemAdded(InventoryItemAddedEvent event);

    bool _listening = false;
};

}  // namespace game

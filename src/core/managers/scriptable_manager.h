#pragma once

#include <vector>

#include "core/managers/manager.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace game {

class Currency;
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

    // TODO(collection): the emoji rarities with `TryGetEmojiRarity`, once emoji data exists.
    // TODO(gadgets): the visual gadget assets (`IdToVisualGadgetSO`, `GetEquipmentById`) and
    // the gadget rarities (`GetEquipmentRarityById`), once those assets exist.

    std::vector<engine::Ref<Currency>> _currencies;

protected:
    void OnStart() override;

private:
    REFLECT(ScriptableManager);

    void OnInventoryItemAdded(InventoryItemAddedEvent event);

    bool _listening = false;
};

}  // namespace game

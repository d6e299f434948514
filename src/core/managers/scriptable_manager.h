#pragma once

#include "core/managers/manager.h"
#include "engine/reflect/reflect.h"

namespace game {

/// Where features find authored assets by id: currencies, visual gadgets, gadget rarities and
/// emoji rarities. A data-asset manager; when the inventory gains some of a currency, the
/// matching currency asset hears of it. Main thread only.
class ScriptableManager : public AScriptableManager {
public:
    /// The registry once it has started; null before.
    static ScriptableManager* Instance();

    /// Clears the started flag.
    void DoDestroy() override;

    // TODO(inventory): the currency list (`Currencies`) and the emoji rarities with
    // `TryGetEmojiRarity`, once the currency and rarity assets exist.
    // TODO(gadgets): the visual gadget assets (`IdToVisualGadgetSO`, `GetEquipmentById`) and
    // the gadget rarities (`GetEquipmentRarityById`), once those assets exist.

protected:
    void OnStart() override;

private:
    REFLECT(ScriptableManager);
};

}  // namespace game

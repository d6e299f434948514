#pragma once

#include "core/managers/manager.h"
#include "engine/reflect/reflect.h"

namespace game {

/// The registry of the game's authored assets that other features look up by id: currencies,
/// visual gadgets, gadget rarities and emoji rarities. A data-asset manager; it credits a
/// currency asset whenever an inventory item of that currency is added. Main thread only.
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

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ui/flow/payload.h"

namespace game {

class Equipment;
class IRarityItem;

/// What the inventory asks of the gadgets, which sit above it and keep their progress in it:
/// the gadget a token or an availability names, its rarity, level and name, the gadget handed to
/// a screen, and the string id of a numbered gadget. The gadgets' own source registers the calls
/// as the program starts (before `main`); without them no gadget is found. Main thread only.
class InventoryGadgets {
public:
    struct Calls {
        /// The gadget of that string id known to the game's gadget manager; null when none.
        std::shared_ptr<Equipment> (*find)(const std::string& gadgetId) = nullptr;
        /// The same once the gadget manager has started; null before.
        std::shared_ptr<Equipment> (*findStarted)(const std::string& gadgetId) = nullptr;
        /// The gadget as the item of its rarity.
        const IRarityItem* (*rarityItem)(const Equipment& gadget) = nullptr;
        int32_t (*level)(const Equipment& gadget) = nullptr;
        std::string (*localizedName)(const Equipment& gadget) = nullptr;
        /// A payload that shares the gadget.
        uiflow::Payload (*payload)(std::shared_ptr<Equipment> gadget) = nullptr;
        /// The string id of the gadget whose visual asset has that number; none when no asset
        /// has it, or while the gadgets' assets are not loaded.
        std::optional<std::string> (*stringIdOfNumber)(int32_t number) = nullptr;
    };

    /// Registers the calls; a second registration throws std::logic_error, which stops a
    /// program that registers twice as it starts.
    static void Register(const Calls& calls);

    static std::shared_ptr<Equipment> Find(const std::string& gadgetId);
    static std::shared_ptr<Equipment> FindStarted(const std::string& gadgetId);
    /// Null for a null gadget.
    static const IRarityItem* RarityItem(const Equipment* gadget);
    static int32_t Level(const Equipment& gadget);
    static std::string LocalizedName(const Equipment& gadget);
    static uiflow::Payload Payload(std::shared_ptr<Equipment> gadget);
    static std::optional<std::string> StringIdOfNumber(int32_t number);
};

}  // namespace game

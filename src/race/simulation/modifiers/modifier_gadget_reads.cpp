/*
 * Forwards the modifiers' questions about gadgets through a table of function pointers, so that
 * this code needs no definition of Equipment or GadgetCatalogue. Register fills the table once,
 * and the other methods look up their own pointer on each call. A pointer that is not set leads to
 * a neutral answer: zero, null or an empty list.
 */
#include "race/simulation/modifiers/modifier_gadget_reads.h"

#include <stdexcept>

namespace game::deterministic {
namespace {

// Being local to the function, the table is built on first use. A Register call from another
// source's static initializer thus finds it ready, whatever the order of initialization.
ModifierGadgetReads::Calls& Registered() {
    static ModifierGadgetReads::Calls calls;
    return calls;
}

}  // namespace

void ModifierGadgetReads::Register(const Calls& calls) {
    // idOf serves as the mark of a registration, so a table without it can still be replaced.
    if (Registered().idOf)
        throw std::logic_error("the modifiers' gadget reads are registered twice");
    Registered() = calls;
}

int32_t ModifierGadgetReads::IdOf(const Equipment& gadget) {
    return Registered().idOf ? Registered().idOf(gadget) : 0;
}

const std::vector<std::string>& ModifierGadgetReads::TagsOf(const Equipment& gadget) {
    // Returned by reference, so it has to outlive the call.
    static const std::vector<std::string> none;
    return Registered().tagsOf ? Registered().tagsOf(gadget) : none;
}

std::shared_ptr<const Rarity> ModifierGadgetReads::RarityOf(const Equipment& gadget) {
    return Registered().rarityOf ? Registered().rarityOf(gadget) : nullptr;
}

int32_t ModifierGadgetReads::LevelOf(const Equipment& gadget) {
    return Registered().levelOf ? Registered().levelOf(gadget) : 0;
}

ModifierGadgetReads::Gadgets ModifierGadgetReads::AllOf(const GadgetCatalogue& catalogue) {
    return Registered().allOf ? Registered().allOf(catalogue) : Gadgets{};
}

ModifierGadgetReads::Gadgets ModifierGadgetReads::AvailableOf(const GadgetCatalogue& catalogue) {
    return Registered().availableOf ? Registered().availableOf(catalogue) : Gadgets{};
}

std::shared_ptr<const Rarity> ModifierGadgetReads::CatalogueRarity(const GadgetCatalogue& catalogue,
                                                                   const std::string& name) {
    return Registered().catalogueRarity ? Registered().catalogueRarity(catalogue, name) : nullptr;
}

ModifierGadgetReads::Gadgets ModifierGadgetReads::UnlockedWithLevel(
    const GadgetCatalogue& catalogue, gamedata::ComparisonOperation operation, int32_t level) {
    if (!Registered().unlockedWithLevel) return {};
    return Registered().unlockedWithLevel(catalogue, operation, level);
}

ModifierGadgetReads::Gadgets ModifierGadgetReads::BalancingGadgets() {
    return Registered().balancingGadgets ? Registered().balancingGadgets() : Gadgets{};
}

}  // namespace game::deterministic

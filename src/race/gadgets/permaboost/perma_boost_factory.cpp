/*
 * Turns a racer's perma-boosts into the behaviours that show them, taken from the player's
 * inventory, from a draw for an AI opponent or from one given boost. The three builders all go
 * through AddPermaBoost, which picks the behaviour class from the boost's type, and then Add,
 * which creates it. The controller must already know its graphic parameters when a list is built,
 * because a boost whose class has none is left out without an error.
 */
#include "race/gadgets/permaboost/perma_boost_factory.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "gamedata/data_class_generator.h"
#include "race/gadgets/permaboost/perma_boost_behaviours.h"
#include "race/gadgets/permaboost/perma_boost_controller.h"
#include "race/opponents/ai_manager.h"
#include "race/opponents/character_data.h"
#include "race/runtime/characters/race_character.h"
#include "race/simulation/permaboost/permaboost_factory.h"
#include "race/simulation/permaboost/permaboost_tables.h"

namespace game::permaboost {

using deterministic::PermaBoostTypes;

namespace {

// The parameters are looked up by T's own type, so the class chosen in the switch also decides
// which effects are shown. The behaviour shares the boost but gets the character, controller and
// parameters as raw pointers.
template <class T>
void Add(Behaviours& list, Character* character,
         std::shared_ptr<deterministic::PermaBoostItemData> boost,
         PermaBoostController& controller) {
    PermaBoostGraphicParameters* parameters = controller.ParametersOf(&engine::TypeOf<T>());
    if (!parameters) return;
    list.push_back(std::make_shared<T>(character, std::move(boost), &controller, parameters));
}

}  // namespace

void PermaBoostFactory::AddPermaBoost(Behaviours& list, Character* character,
                                      std::shared_ptr<deterministic::PermaBoostItemData> boost,
                                      PermaBoostController& controller) {
    // Entries without a boost are skipped, so callers can pass theirs on unchecked.
    if (!boost) return;
    switch (boost->PermaBoostType()) {
        case PermaBoostTypes::start:
            return Add<StartRacePermaBoost>(list, character, std::move(boost), controller);
        case PermaBoostTypes::end:
            return Add<EndRacePermaBoost>(list, character, std::move(boost), controller);
        case PermaBoostTypes::ongoing:
            return Add<OngoingPermaBoost>(list, character, std::move(boost), controller);
        case PermaBoostTypes::transition:
            return Add<TransitionPermaBoost>(list, character, std::move(boost), controller);
    }
    // Reached only when no case matched, so `boost` has not been moved from and its type can still
    // be read for the message.
    throw std::out_of_range(
        fmt::format("PermaBoostType {} not implemented", int(boost->PermaBoostType())));
}

Behaviours PermaBoostFactory::BuildFromInventory(
    Character* character, const deterministic::PermaBoostInventoryManager* inventory,
    PermaBoostController& controller) {
    Behaviours list;
    if (!inventory) return list;
    for (const auto& item : inventory->PermaBoostInventoryItems()) {
        // The shared pointer is copied here, so the inventory keeps its own hold on the item.
        AddPermaBoost(list, character, item.PermaBoostItem, controller);
    }
    return list;
}

Behaviours PermaBoostFactory::BuildFromAIManager(Character* character,
                                                 PermaBoostController& controller) {
    Behaviours list;
    if (!character) return list;
    const auto ai = AiManager::PermaBoostAI();
    if (!ai) return list;
    // A draw of its own: the boosts the simulation raced with come back as its recorded events,
    // which the controller follows whatever this list holds.
    const CharacterData* data = character->LinkedCharacterData().get();
    // A character without linked data draws as if it had 0 trophies.
    std::vector<std::shared_ptr<deterministic::PermaBoostLeveledItemData>> drawn;
    if (!ai->TryGetPermaBoostItems(data ? static_cast<float>(data->trophies) : 0.f, drawn))
        return list;
    // `drawn` is local, so each pointer can be moved out instead of copied.
    for (auto& boost : drawn) AddPermaBoost(list, character, std::move(boost), controller);
    return list;
}

Behaviours PermaBoostFactory::AddCustomPermaBoost(
    Character* character, std::shared_ptr<deterministic::PermaBoostItemData> boost,
    PermaBoostController& controller) {
    Behaviours list;
    AddPermaBoost(list, character, std::move(boost), controller);
    return list;
}

}  // namespace game::permaboost

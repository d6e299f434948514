// The balancing check's answers on currencies: the game holds the currencies of the resources'
// "Currencies" folders, and finds a fee's currency by its name or its id, and a temporary
// currency's row by the resource id of a temporary one, as the currency manager does. A reward id
// names one by its id ("currency_softcurrency") or, after its kind, by its name
// ("currency_gold"). The inventory keeps some counters by itself, with no currency. Nothing here
// makes a resource: a resource may draw an instance id from the game's seeded random source, and
// a check must leave the draws as they are.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/unicode.h"
#include "gamedata/balancing_check.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/temporary_currency.h"
#include "inventory/resources/resource_kinds.h"

namespace game {
namespace {

// Trimmed and lower-cased, as the currency manager keys its currencies.
std::string Key(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return engine::ToLower(text.substr(first, last - first + 1));
}

struct HeldCurrency {
    std::string name;
    std::string id;
    bool temporary = false;
};

std::vector<HeldCurrency> LoadHeld() {
    std::vector<HeldCurrency> held;
    for (engine::Object* object :
         engine::Resources::LoadAll("Currencies", engine::TypeOf<Currency>())) {
        if (const auto* currency = dynamic_cast<const Currency*>(object))
            held.push_back({Key(currency->currencyName), Key(currency->additionalId),
                            dynamic_cast<const TemporaryCurrency*>(currency) != nullptr});
    }
    return held;
}

// Read once they are found: the assets live to the end of the run and do not change.
const std::vector<HeldCurrency>& Held() {
    static std::vector<HeldCurrency> held;
    if (held.empty()) held = LoadHeld();
    return held;
}

// Without currency assets (a tool that reads no resources), nothing is refused.
bool NamesCurrency(std::string_view text) {
    const std::string key = Key(text);
    return Held().empty() ||
           std::any_of(Held().begin(), Held().end(), [&](const HeldCurrency& currency) {
               return currency.name == key || currency.id == key;
           });
}

bool GivesCurrency(std::string_view rewardId) {
    constexpr std::string_view kind = "currency_";
    const std::string key = Key(rewardId);
    const std::string name = key.starts_with(kind) ? key.substr(kind.size()) : std::string();
    return Held().empty() ||
           std::any_of(Held().begin(), Held().end(), [&](const HeldCurrency& currency) {
               return currency.id == key || (!name.empty() && currency.name == name);
           });
}

// The currency manager finds a temporary currency's row by its resource id as written.
bool NamesTemporaryCurrency(std::string_view resourceId) {
    return Held().empty() ||
           std::any_of(Held().begin(), Held().end(), [&](const HeldCurrency& currency) {
               return currency.temporary && currency.id == resourceId;
           });
}

// The referral gauge is filled from the inventory's count of referred friends, which the
// referral manager keeps under its resource's id, not from a currency.
bool NamesCounter(std::string_view text) {
    return NamesCurrency(text) || Key(text) == ReferredFriendInventoryResource(0).ResourceId();
}

}  // namespace

QUORVANE_BALANCING_CURRENCIES(&GivesCurrency, &NamesCurrency, &NamesTemporaryCurrency,
                              &NamesCounter);

}  // namespace game

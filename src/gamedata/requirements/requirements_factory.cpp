/*
 * Turns the requirement rows of the game and news data into lists keyed by id and answers whether
 * a list holds. `Initialize` builds the lists; a check by id first refuses loops, then fetches the
 * list and evaluates every member, lending the payload to those that take one. During a check,
 * requirements call back into the factory for clocks, session data, inventory and trophies, and
 * may start further checks by id. Those nested checks share one stack of running ids.
 */
#include "gamedata/requirements/requirements_factory.h"

#include <algorithm>
#include <stdexcept>

#include "analytics/tracking/session_tracker_service.h"
#include "data/date/date_service.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/base/log.h"
#include "gamedata/game_data_loader.h"
#include "services/core/services_manager.h"

namespace game::gamedata {

REGISTER_DATA_GENERATOR(RequirementsFactory, "RequirementsFactory");

namespace {

constexpr const char* kEmitter = "RequirementsFactory";

template <class T>
T* Service() {
    return pellwick::services::ServicesManager::Instance().GetService<T>(true);
}

}  // namespace

void RequirementsFactory::Initialize() {
    std::vector<const RequirementConfig*> configs;
    // Only addresses are collected, so both configs must stay loaded until the second `Initialize`
    // has read them. Data that is not loaded simply adds no rows.
    if (const auto data = GameDataLoader::GetGameData())
        configs.push_back(&data->RequirementConfig());
    if (const auto news = GameDataLoader::GetNewsData())
        configs.push_back(&news->RequirementConfig());
    Initialize(configs);
}

void RequirementsFactory::Initialize(const std::vector<const RequirementConfig*>& configs) {
    // Rebuilding ends the life of the stored lists, so references and pointers handed out by the
    // lookups below must not be kept across it.
    _requirements.clear();
    _requirements.reserve(512);
    for (const RequirementConfig* config : configs) {
        for (const auto& row : config->Requirements()) {
            if (!row.REQUIREMENT_ID || row.REQUIREMENT_ID->empty()) continue;
            // Rows with the same id join one list, even across configs, and all must hold: two
            // game rows and one news row under one id make a list of three.
            _requirements[*row.REQUIREMENT_ID].push_back(GetRequirement(row));
        }
    }
}

const RequirementList& RequirementsFactory::GetRequirement(
    const std::optional<std::string>& requirementId) const {
    if (!requirementId || requirementId->empty()) return AlwaysTrueRequirement::DefaultAsList();
    const auto found = _requirements.find(*requirementId);
    // An id without rows holds just like a missing id. Callers that must tell the two apart use
    // `TryGetRequirements`, which reports false and a null list.
    return found == _requirements.end() ? AlwaysTrueRequirement::DefaultAsList() : found->second;
}

bool RequirementsFactory::TryGetRequirements(const std::string& requirementId,
                                             const RequirementList*& requirements) const {
    requirements = nullptr;
    const auto found = _requirements.find(requirementId);
    if (found == _requirements.end()) return false;
    requirements = &found->second;
    return true;
}

bool RequirementsFactory::IsValid(const RequirementList& requirements, const std::any& payload) {
    // An empty list therefore holds.
    bool valid = true;
    for (const auto& requirement : requirements) {
        // The payload interface is a separate base from the requirement's own, so only a dynamic
        // cast can find it.
        auto* payloadKind = dynamic_cast<IPayloadRequirement*>(requirement.get());
        if (payloadKind) payloadKind->Payload = payload;
        // Every kind is evaluated, so that each sees the same payload and logs what it logs.
        if (!requirement->IsValid(*this)) valid = false;
        // The same object serves later checks; a payload left behind would override the player's
        // real trophies in them.
        if (payloadKind) payloadKind->Payload.reset();
    }
    return valid;
}

bool RequirementsFactory::IsValid(const std::optional<std::string>& requirementId,
                                  const std::any& payload) {
    if (!requirementId || requirementId->empty()) return true;
    // A requirement that leads back to itself would never end: the inner check answers false.
    if (IsReentered("requirement", *requirementId)) return false;
    // The scope needs a name to live until the list has been evaluated; a temporary would remove
    // the id at once.
    const CheckScope scope(*this, "requirement", *requirementId);
    return IsValid(GetRequirement(requirementId), payload);
}

bool RequirementsFactory::IsValidOverrideTrophies(const std::optional<std::string>& requirementId,
                                                  int32_t trophies) {
    // The argument is wrapped in a `std::any` of exactly the type the trophy kinds look for.
    return IsValid(requirementId, TrophiesRequirementPayload{trophies});
}

std::shared_ptr<RequirementsFactory> RequirementsFactory::Current() {
    return DataClassGenerator::GetDataGenerator<RequirementsFactory>();
}

pellwick::data::date::OnlineDateService* RequirementsFactory::OnlineDateService() {
    return Service<pellwick::data::date::OnlineDateService>();
}

pellwick::data::date::LocalDateService* RequirementsFactory::LocalDateService() {
    return Service<pellwick::data::date::LocalDateService>();
}

pellwick::analytics::tracking::SessionTrackerService* RequirementsFactory::SessionTracker() {
    return Service<pellwick::analytics::tracking::SessionTrackerService>();
}

pellwick::data::inventory::PlayerInventoryService* RequirementsFactory::PlayerInventory() {
    return Service<pellwick::data::inventory::PlayerInventoryService>();
}

int32_t RequirementsFactory::GetQuantity(const std::string& resourceId) {
    auto* inventory = PlayerInventory();
    // Without an inventory the result is 0, the same as owning none.
    return inventory ? inventory->GetQuantity(resourceId) : 0;
}

namespace {

RequirementsFactory::TrophyCounter& InstalledTrophyCounter() {
    // A function-local static is ready even when another source installs its counter during
    // start-up.
    static RequirementsFactory::TrophyCounter counter = nullptr;
    return counter;
}

}  // namespace

std::optional<RequirementsFactory::TrophyCount> RequirementsFactory::CountedTrophies() {
    const TrophyCounter counter = InstalledTrophyCounter();
    // None covers both a missing counter and one that has no answer, and either sends the callers
    // to the inventory.
    return counter ? counter() : std::nullopt;
}

bool RequirementsFactory::InstallTrophyCounter(TrophyCounter counter) {
    if (InstalledTrophyCounter())
        throw std::logic_error("the requirements' trophy counter is installed twice");
    InstalledTrophyCounter() = counter;
    return true;
}

// Without the currency manager (tools and tests), the trophy currency's own store is read: the
// inventory quantity of its resource and the all-time maximum kept beside it.
int32_t RequirementsFactory::Trophies() {
    if (const auto counted = CountedTrophies()) return counted->current;
    return GetQuantity(TROPHIES_RESOURCE_ID);
}

int32_t RequirementsFactory::MaxTrophies() {
    if (const auto counted = CountedTrophies()) return counted->best;
    // The stored maximum may lag behind the current count: with 300 stored and 350 held, the
    // result is 350.
    return std::max(GetQuantity(std::string(TROPHIES_RESOURCE_ID) + "_max"), Trophies());
}

bool RequirementsFactory::IsReentered(std::string_view kind, std::string_view id) const {
    // The kind is part of the key, so equal ids of different kinds do not block each other.
    const std::pair<std::string_view, std::string_view> key{kind, id};
    if (std::find(_checking.begin(), _checking.end(), key) == _checking.end()) return false;
    engine::Log::Error("[IsValid] " + std::string(kind) + ":" + std::string(id) +
                           " is part of its own condition; the inner check answers false",
                       kEmitter);
    return true;
}

RequirementsFactory::CheckScope::CheckScope(RequirementsFactory& factory, std::string_view kind,
                                            std::string_view id)
    : _factory(factory) {
    _factory._checking.emplace_back(kind, id);
}

// Scopes end in the reverse of their start: this one's check is the innermost.
RequirementsFactory::CheckScope::~CheckScope() { _factory._checking.pop_back(); }

}  // namespace game::gamedata

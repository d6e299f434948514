/*
 * Keeps the player's consent in two maps, one per consent mode, and mirrors them in the local data
 * cache. AsyncInit reads the cache and hands the result to Restore, which settles the mode and
 * splits an old mixed map. Lookups and merges then use the map that the current mode selects, so
 * the mode must be right before either is called. A forced test answer comes before both maps.
 * While the cache service is absent, changes last only in memory.
 */
#include "services/consent/consent_storage.h"

#include <stdexcept>

#include "data/data_cache_local.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "services/core/services_manager.h"

namespace pellwick::gdpr::consent {

namespace {

// The position of a name is its number in ConsentKeys, so both must keep the same order:
// InAppMonetisation is 3 and reads entry 3, "in_app_monetisation". The names are also keys in
// saved maps. If one were changed or removed, SplitOldMap would no longer know the saved key as a
// purpose and would move it to the second map.
const char* const kPurposes[] = {"debug_maintain",
                                 "first_party_analytics",
                                 "third_party_analytics",
                                 "in_app_monetisation",
                                 "user_acquisition_performance_opti",
                                 "revenue_attribution",
                                 "install_attribution",
                                 "product_functionality"};

bool IsPurpose(const std::string& key) {
    for (const char* purpose : kPurposes) {
        if (key == purpose) return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> PurposeName(ConsentKeys key) {
    const int32_t index = int32_t(key);
    if (index < 0 || index >= int32_t(std::size(kPurposes))) return std::nullopt;
    return kPurposes[index];
}

engine::Task<services::ServiceInitializationResponse> ConsentStorage::AsyncInit() {
    _dataCache = services::ServicesManager::Instance().GetService<data::DataCacheLocal>();
    // These stay empty when the cache service is absent, which Restore reads as two empty maps and
    // the Boolean mode.
    std::optional<ConsentMap> booleanMap, tcfv2Map;
    std::optional<std::string> consentString;
    std::optional<int32_t> mode;
    try {
        if (data::DataCacheLocal* store = _dataCache.Get()) {
            if (auto map = store->GetDictionary<std::string, int32_t>(CONSENT_CACHE_KEY))
                booleanMap = *map;
            if (auto map = store->GetDictionary<std::string, int32_t>(CONSENT_CACHE_KEY_TCFV2))
                tcfv2Map = *map;
            if (store->HasDataKey(TCF_V2_CONSENT_KEY))
                consentString = store->GetString(TCF_V2_CONSENT_KEY);
            mode = store->GetInt(PREVIOUS_CONSENT_MODE_KEY, 0);
            _firstDisplay = store->GetBool(FIRST_DISPLAY_INSTALL, false);
        }
    } catch (const std::exception&) {
        // An unreadable store counts as no consent; Restore starts from empty maps.
        mode = -1;
    }
    // After a failed read the mode is -1, which Restore refuses, so a map read before the failure
    // is dropped too.
    Restore(std::move(booleanMap), std::move(tcfv2Map), std::move(consentString), mode);
    return engine::Task<services::ServiceInitializationResponse>::FromResult(
        services::ServiceInitializationResponse::Success());
}

std::vector<services::ServiceClass> ConsentStorage::GetDependencyClasses() {
    return {&engine::TypeOf<data::DataCacheLocal>()};
}

void ConsentStorage::Restore(std::optional<ConsentMap> booleanMap,
                             std::optional<ConsentMap> tcfv2Map,
                             std::optional<std::string> consentString,
                             std::optional<int32_t> mode) {
    // Set outside the try block, so the string is kept even when the maps are cleared below.
    tcfv2Consent = std::move(consentString);
    try {
        consentMap = booleanMap.value_or(ConsentMap());
        consentMapTcfv2 = tcfv2Map.value_or(ConsentMap());
        const int32_t storedMode = mode.value_or(0);
        // Checked before the cast, because any other number would make an enum value without a
        // name. The throw leads to the catch block, which falls back to empty maps.
        if (storedMode != 0 && storedMode != 1) throw std::out_of_range("unknown consent mode");
        _consentMode = ConsentModeType(storedMode);
        // Once both halves are saved, the next start finds only purpose names under the first key
        // and splits nothing.
        if (auto split = SplitOldMap(consentMap)) {
            consentMap = std::move(split->first);
            consentMapTcfv2 = std::move(split->second);
            Store(CONSENT_CACHE_KEY, consentMap);
            Store(CONSENT_CACHE_KEY_TCFV2, consentMapTcfv2);
        }
    } catch (const std::exception&) {
        // An unreadable store counts as no consent.
        consentMap.clear();
        consentMapTcfv2.clear();
        _consentMode = ConsentModeType::Boolean;
    }
}

// One key that is not a purpose is enough for a split. {"debug_maintain": 1, "x": 0} gives
// {"debug_maintain": 1} and {"x": 0}, with the values unchanged. An empty map, or one with
// purposes only, gives nothing.
std::optional<std::pair<ConsentMap, ConsentMap>> ConsentStorage::SplitOldMap(
    const ConsentMap& booleanMap) {
    bool mixed = false;
    for (const auto& [key, value] : booleanMap) mixed = mixed || !IsPurpose(key);
    if (!mixed) return std::nullopt;
    std::pair<ConsentMap, ConsentMap> split;
    for (const auto& [key, value] : booleanMap)
        (IsPurpose(key) ? split.first : split.second)[key] = value;
    return split;
}

bool ConsentStorage::GetConsent(const std::optional<std::string>& key) const {
    // The forced answer comes before the key check, so a call without a key does not throw while
    // it is set.
    if (testFlowHasConsent) return *testFlowHasConsent;
    if (!key) throw std::invalid_argument("key parameter cannot be null.");
    const ConsentMap& map = CurrentMap();
    const auto found = map.find(*key);
    // A key that is not in the map counts as no consent. Mandatory (2) passes as Accepted (1)
    // does.
    return found != map.end() && found->second > 0;
}

bool ConsentStorage::GetConsent(ConsentKeys key) const {
    if (testFlowHasConsent) return *testFlowHasConsent;
    const int32_t index = int32_t(key);
    // No forced answer is set at this point, so a number such as 8 ends in the exception for a
    // missing key.
    if (index < 0 || index >= int32_t(std::size(kPurposes))) return GetConsent(std::nullopt);
    // Every partner asks before each event it sends: the purpose is looked up by its constant
    // name, without making a text of it.
    const ConsentMap& map = CurrentMap();
    const auto found = map.find(std::string_view(kPurposes[index]));
    return found != map.end() && found->second > 0;
}

ConsentMap& ConsentStorage::GetConsentMap() {
    return _consentMode == ConsentModeType::TcfV2 ? consentMapTcfv2 : consentMap;
}

// Entries that the argument does not name keep their values. The map is saved before the handlers
// run, and an empty argument still saves and notifies.
void ConsentStorage::FromDictionary(const ConsentMap& consent) {
    ConsentMap& map = GetConsentMap();
    for (const auto& [key, value] : consent) map[key] = value;
    Store(CurrentKey(), map);
    std::vector<std::function<void()>> handlers;
    {
        // The handlers are copied and then called without the lock. The mutex is not recursive, so
        // a handler that adds or removes a subscription would otherwise block itself. A handler
        // removed during the round may still be called once.
        std::lock_guard lock(_handlersLock);
        for (const auto& [id, handler] : _onUserConsentChanged) handlers.push_back(handler);
    }
    for (const auto& handler : handlers) handler();
}

// Only selects the other map: neither map changes and no handler is called.
void ConsentStorage::SetConsentMode(ConsentModeType mode) {
    _consentMode = mode;
    if (data::DataCacheLocal* store = _dataCache.Get())
        store->SetInt(PREVIOUS_CONSENT_MODE_KEY, int32_t(mode));
}

void ConsentStorage::SetTcfV2Consent(const std::string& consent) {
    tcfv2Consent = consent;
    if (data::DataCacheLocal* store = _dataCache.Get())
        store->SetString(TCF_V2_CONSENT_KEY, consent);
}

void ConsentStorage::SetFirstDisplay() {
    _firstDisplay = true;
    if (data::DataCacheLocal* store = _dataCache.Get()) store->SetBool(FIRST_DISPLAY_INSTALL, true);
}

void ConsentStorage::Store(const char* key, const ConsentMap& map) {
    if (data::DataCacheLocal* store = _dataCache.Get()) {
        // The cache gets its own copy, so later edits of the live map do not reach it until the
        // next Store.
        store->SetDictionary<std::string, int32_t>(key, std::make_shared<ConsentMap>(map));
    }
}

std::string ConsentStorage::GetJson() const {
    Wrapper<std::string, int32_t> wrapper;
    for (const auto& [key, value] : CurrentMap()) {
        wrapper.keys.push_back(key);
        wrapper.values.push_back(value);
    }
    return engine::WriteRecord(&wrapper, engine::TypeOf<Wrapper<std::string, int32_t>>()).Write();
}

int ConsentStorage::AddOnUserConsentChanged(std::function<void()> handler) {
    std::lock_guard lock(_handlersLock);
    // Ids count up from 1 and are not reused, so an old id cannot remove a newer handler.
    _onUserConsentChanged.emplace_back(_nextHandlerId, std::move(handler));
    return _nextHandlerId++;
}

void ConsentStorage::RemoveOnUserConsentChanged(int id) {
    std::lock_guard lock(_handlersLock);
    std::erase_if(_onUserConsentChanged, [id](const auto& entry) { return entry.first == id; });
}

using ConsentWrapper = Wrapper<std::string, int32_t>;
REGISTER_TYPE(ConsentWrapper) {
    type.FullName("Pellwick.GDPR.Consent.Wrapper")
        .Field("keys", &ConsentWrapper::keys)
        .Field("values", &ConsentWrapper::values);
}

REGISTER_TYPE(ConsentStorage, services::Service) {
    type.FullName("Pellwick.GDPR.Consent.ConsentStorage")
        .Interface<services::IServiceWithDependencies>();
}

}  // namespace pellwick::gdpr::consent

#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "services/core/service.h"

namespace pellwick::data {
class DataCacheLocal;
}

namespace pellwick::gdpr::consent {

/// Which consent flow fills the storage: per purpose, or per partner service under the IAB
/// framework's version 2.
enum class ConsentModeType : int32_t { Boolean = 0, TcfV2 = 1 };

/// A stored consent value; above 0 counts as consent.
enum class Consent : int32_t { Declined = 0, Accepted = 1, Mandatory = 2 };

/// The processing purposes of the boolean mode.
enum class ConsentKeys : int32_t {
    DebugMaintain = 0,
    FirstPartyAnalytics = 1,
    ThirdPartyAnalytics = 2,
    InAppMonetisation = 3,
    UserAcquisition = 4,
    RevenueAttribution = 5,
    InstallAttribution = 6,
    ProductFunctionality = 7,
};

/// The purpose name of a member ("first_party_analytics"); none for other values.
std::optional<std::string> PurposeName(ConsentKeys key);

/// The JSON form of a consent map: its keys and its values, in the same order.
template <class K, class V>
struct Wrapper {
    std::vector<K> keys;
    std::vector<V> values;
};

using ConsentMap = engine::OrderedMap<std::string, int32_t>;

/// The device's record of what the player agreed to: one map per consent mode, the
/// framework's consent string, and whether the first consent popup was shown. Main thread only,
/// but the change event may be subscribed to from any thread.
class ConsentStorage : public services::Service, public services::IServiceWithDependencies {
public:
    static constexpr const char* CONSENT_CACHE_KEY = "consent_key_cache";
    static constexpr const char* CONSENT_CACHE_KEY_TCFV2 = "consent_key_cache_TCFV2";
    static constexpr const char* TCF_V2_CONSENT_KEY = "tcf_v2_consent";
    static constexpr const char* PREVIOUS_CONSENT_MODE_KEY = "previous_consent_mode_key";
    static constexpr const char* FIRST_DISPLAY_INSTALL = "consent_first_install";

    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    /// Clears only the forced answer.
    void ResetService() override { testFlowHasConsent.reset(); }
    std::vector<services::ServiceClass> GetDependencyClasses() override;

    /// Whether the current mode's map holds consent for the key; throws std::invalid_argument
    /// ("key parameter cannot be null.") without a key.
    bool GetConsent(const std::optional<std::string>& key) const;
    bool GetConsent(ConsentKeys key) const;
    /// The current mode's live map.
    ConsentMap& GetConsentMap();
    /// Merges entries into the current mode's map, stores it and tells the listeners.
    void FromDictionary(const ConsentMap& consent);
    void SetConsentMode(ConsentModeType mode);
    ConsentModeType ConsentMode() const { return _consentMode; }
    void SetTcfV2Consent(const std::string& consent);
    const std::optional<std::string>& TcfV2Consent() const { return tcfv2Consent; }
    bool HasAnyConsent() const { return !consentMap.empty() || !consentMapTcfv2.empty(); }
    /// {"keys":[...],"values":[...]} of the current mode's map.
    std::string GetJson() const;
    bool NeedsStartPopup() const { return !GetFirstDisplay(); }
    void SetFirstDisplay();
    bool GetFirstDisplay() const { return _firstDisplay; }

    /// Answers an id for the matching removal; safe from any thread.
    int AddOnUserConsentChanged(std::function<void()> handler);
    void RemoveOnUserConsentChanged(int id);

    /// Older saves kept purpose names and partner identifiers in one map: splits such a map
    /// into the purposes and the rest, or answers nothing when it needs no split.
    static std::optional<std::pair<ConsentMap, ConsentMap>> SplitOldMap(
        const ConsentMap& booleanMap);
    /// Takes what the store holds (any of it may be missing), as the start does.
    void Restore(std::optional<ConsentMap> booleanMap, std::optional<ConsentMap> tcfv2Map,
                 std::optional<std::string> consentString, std::optional<int32_t> mode);

    std::optional<bool> testFlowHasConsent;

private:
    REFLECT(ConsentStorage);
    const ConsentMap& CurrentMap() const {
        return _consentMode == ConsentModeType::TcfV2 ? consentMapTcfv2 : consentMap;
    }
    const char* CurrentKey() const {
        return _consentMode == ConsentModeType::TcfV2 ? CONSENT_CACHE_KEY_TCFV2 : CONSENT_CACHE_KEY;
    }
    void Store(const char* key, const ConsentMap& map);

    engine::Ref<data::DataCacheLocal> _dataCache;

    ConsentMap consentMap;
    ConsentMap consentMapTcfv2;
    std::optional<std::string> tcfv2Consent;
    ConsentModeType _consentMode = ConsentModeType::Boolean;
    bool _firstDisplay = false;

    std::mutex _handlersLock;
    std::vector<std::pair<int, std::function<void()>>> _onUserConsentChanged;
    int _nextHandlerId = 1;
};

}  // namespace pellwick::gdpr::consent

#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/core/service.h"

namespace pellwick::data {
class DataCacheLocal;
}

namespace pellwick::analytics::tracking {

/// The platform's answer on ad tracking, as the privacy service reports it.
enum class PrivacyUserConsent : int32_t {
    NativeError = -3,
    EngineError = -2,
    NotSubmitted = -1,
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    Authorized = 3,
};

/// The privacy service as the advertising identifier sees it. That service starts above this
/// layer (after the consent popup), so the identifier finds it by its registered name.
class PrivacyConsentSource {
public:
    static constexpr const char* SERVICE_NAME = "Pellwick.PrivacyServiceNS.PrivacyService";
    virtual ~PrivacyConsentSource() = default;
    virtual PrivacyUserConsent GetUserConsent() = 0;
};

/// Where the advertising identifier comes from.
class AbstractIdfaBridge {
public:
    static constexpr std::string_view ENGINE_ERROR_IDFA = "ENGINE_ERROR";
    static constexpr std::string_view NATIVE_ERROR_IDFA = "NATIVE_ERROR";
    static constexpr std::string_view DEFAULT_IDFA = "00000000-0000-0000-0000-000000000000";

    virtual ~AbstractIdfaBridge() = default;
    virtual std::string GetIdfa() = 0;
    /// Whether the platform withholds the identifier: empty or all zeros.
    virtual bool IsDefaultIdfa(std::string_view idfa);
};

/// The development bridge: a fixed identifier that the rest treats like a real one.
class IdfaEditorBridge : public AbstractIdfaBridge {
public:
    std::string GetIdfa() override { return "EDITOR-IDFA"; }
    bool IsDefaultIdfa(std::string_view) override { return false; }
};

/// Serves the advertising identifier, keeping the last real one as the fallback for when the
/// platform withholds it, reports the consent that governs it and puts it on every event.
/// A service of the process without a start time-out. Main thread.
class IdfaManager : public services::Service,
                    public services::IServiceWithDependencies,
                    public services::IServiceTimeoutOverride {
public:
    static constexpr const char* IDFA_VALUE_KEY = "IDFA_VALUE";
    static constexpr const char* IDFA_CONSENT_ANSWERED_KEY = "IDFA_CONSENT_ANSWERED";

    IdfaManager();
    ~IdfaManager() override;

    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override {}
    int32_t InitTimeoutDelay() override { return -1; }
    std::vector<services::ServiceClass> GetDependencyClasses() override;

    /// The platform's identifier; when it is withheld, the last real one stored, if any. An error
    /// text of the bridge is answered but never stored over a real identifier.
    std::string GetIdfa();
    bool IsDefaultIdfa(std::string_view idfa) { return _bridge->IsDefaultIdfa(idfa); }
    /// The privacy service's answer; `NotDetermined` while it has not started.
    PrivacyUserConsent GetUserConsent();
    /// Limited ad tracking: consent neither NotSubmitted nor Authorized.
    bool IsUserLat();

    /// Replaces the platform's bridge (tests, development runs).
    void UseBridge(std::unique_ptr<AbstractIdfaBridge> bridge) { _bridge = std::move(bridge); }

private:
    data::DataCacheLocal* DataCache();

    std::unique_ptr<AbstractIdfaBridge> _bridge;
};

/// The member name of a consent value, as analytics reports it.
std::string_view ToString(PrivacyUserConsent consent);

/// The version of the advertising identifier's package.
struct IdfaVersion {
    static constexpr std::string_view Version = "7.1.0";
};

}  // namespace pellwick::analytics::tracking

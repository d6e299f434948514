#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/async/task.h"
#include "engine/object/object.h"
#include "engine/reflect/reflect.h"

// The product-analytics, social-network and game-analytics SDKs as their bridges see them, and
// their desktop stand-ins. A stand-in sends each call to its partner's stand-in on the local
// server, which keeps a record of it; the game calls them on the main thread.
namespace engine {
class WebRequest;
}

namespace pellwick::analytics::partner_sdks {

// ---- Product analytics -------------------------------------------------------------------

enum class DependencyStatus : int32_t {
    Available = 0,
    UnavailableMissing = 1,
    UnavailableOther = 2
};
enum class ConsentType : int32_t { AdStorage = 0, AnalyticsStorage = 1 };
enum class ConsentStatus : int32_t { Granted = 0, Denied = 1 };

/// One parameter of a logged event: a text, an integer or a floating-point number.
struct Parameter {
    std::string name;
    std::variant<std::string, int64_t, double> value;
};

class ProductAnalyticsSdk {
public:
    virtual ~ProductAnalyticsSdk() = default;
    static ProductAnalyticsSdk& Instance();
    static void Use(ProductAnalyticsSdk* sdk);

    virtual void CheckDependencies(std::function<void(DependencyStatus)> callback) = 0;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void SetConsent(const std::map<ConsentType, ConsentStatus>& consent) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) = 0;
};

std::string_view DependencyStatusName(DependencyStatus status);

/// Keeps the events logged in a frame, as an SDK queues them, and sends them at the frame's end
/// (or at quit) as one list, which the partner's stand-in records one by one.
class StandInProductAnalyticsSdk : public engine::Object, public ProductAnalyticsSdk {
public:
    void CheckDependencies(std::function<void(DependencyStatus)> callback) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void SetConsent(const std::map<ConsentType, ConsentStatus>& consent) override;
    void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override;
    /// Sends the events logged and not sent yet, at once.
    void SendLoggedEvents();

private:
    REFLECT(StandInProductAnalyticsSdk);
    void OnDestroyed() override;

    bool _collectionEnabled = false;
    // The list's text so far, from its opening bracket; its room is kept from one send to the
    // next.
    std::string _logged;
    // The request that carries the lists, sent again with each: its body's room, its route and
    // the record of its answer stay from one send to the next.
    std::shared_ptr<engine::WebRequest> _eventsRequest;
    bool _sendScheduled = false;
    bool _listeningToQuit = false;
};

// ---- Social network ----------------------------------------------------------------------

/// The social SDK's refusal of a call it cannot take.
struct SocialSdkArgumentError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};
struct SocialSdkNotSupported : std::logic_error {
    using std::logic_error::logic_error;
};

class SocialNetworkSdk {
public:
    virtual ~SocialNetworkSdk() = default;
    static SocialNetworkSdk& Instance();
    static void Use(SocialNetworkSdk* sdk);

    virtual bool IsInitialized() = 0;
    /// May throw; the callback comes once the SDK is up.
    virtual void Init(std::function<void()> onInitComplete) = 0;
    virtual void SetAdvertiserIdCollectionEnabled(bool enabled) = 0;
    virtual void SetAutoLogAppEventsEnabled(bool enabled) = 0;
};

/// Comes up once the social partner's stand-in records its start.
class StandInSocialNetworkSdk : public engine::Object, public SocialNetworkSdk {
public:
    bool IsInitialized() override { return _initialized; }
    void Init(std::function<void()> onInitComplete) override;
    void SetAdvertiserIdCollectionEnabled(bool enabled) override;
    void SetAutoLogAppEventsEnabled(bool enabled) override;

private:
    REFLECT(StandInSocialNetworkSdk);
    engine::Task<void> Start(std::function<void()> onInitComplete);
    bool _initialized = false;
};

// ---- Game analytics ----------------------------------------------------------------------

class GameAnalyticsSdk {
public:
    virtual ~GameAnalyticsSdk() = default;
    static GameAnalyticsSdk& Instance();
    static void Use(GameAnalyticsSdk* sdk);

    virtual void Initialize() = 0;
    virtual void SetEnabledEventSubmission(bool enabled) = 0;
    virtual void NewDesignEvent(const std::string& eventId, float value) = 0;
    virtual void NewBusinessEvent(const std::string& currency, int32_t amount,
                                  const std::string& itemType, const std::string& itemId,
                                  const std::string& cartType) = 0;
};

/// Submits events only while submission is on, as the partner's SDK does; events recorded
/// while it is off are dropped.
class StandInGameAnalyticsSdk : public engine::Object, public GameAnalyticsSdk {
public:
    void Initialize() override;
    void SetEnabledEventSubmission(bool enabled) override;
    void NewDesignEvent(const std::string& eventId, float value) override;
    void NewBusinessEvent(const std::string& currency, int32_t amount, const std::string& itemType,
                          const std::string& itemId, const std::string& cartType) override;
    bool SubmissionEnabled() const { return _submission; }

private:
    REFLECT(StandInGameAnalyticsSdk);
    bool _initialized = false;
    bool _submission = false;
};

}  // namespace pellwick::analytics::partner_sdks

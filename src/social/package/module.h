#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/async/task.h"
#include "engine/object/object.h"
#include "social/package/online_configuration.h"
#include "social/package/request_response.h"

namespace pellwick::analytics {
class AnalyticsService;
}

namespace pellwick::social {

using ResponsePtr = std::shared_ptr<RequestResponse>;

/// Runs every named call of the package, so that something can be done around each: the
/// analytics wrapper reports it. Held by shared_ptr; a call in flight keeps its wrapper alive.
class IRequestWrapper : public std::enable_shared_from_this<IRequestWrapper> {
public:
    virtual ~IRequestWrapper() = default;

    /// Awaits the call and answers its response. `newResponse` makes a response of the call's
    /// type in its initial state.
    virtual engine::Task<ResponsePtr> Wrap(engine::Task<ResponsePtr> call, std::string name,
                                           std::function<ResponsePtr()> newResponse) = 0;

    /// The same for a call of a known response type.
    template <class TResponse>
    engine::Task<TResponse> CustomRequestWrapper(engine::Task<TResponse> call, std::string name);

private:
    template <class TResponse>
    static engine::Task<ResponsePtr> Erase(engine::Task<TResponse> call);
};

/// Awaits the call; a failure passes through unchanged.
class DefaultRequestWrapper : public IRequestWrapper {
public:
    engine::Task<ResponsePtr> Wrap(engine::Task<ResponsePtr> call, std::string name,
                                   std::function<ResponsePtr()> newResponse) override;
};

/// Reports every named call to analytics as "rpc_call", with its name, duration in seconds,
/// status and code; a failed call is reported as KO with the initial code, then raised again.
class SocialAnalyticsManager : public IRequestWrapper {
public:
    static constexpr const char* RPC_CALL_EVENT = "rpc_call";
    static constexpr const char* NAME = "rpc_name";
    static constexpr const char* DURATION = "duration";
    static constexpr const char* STATUS = "status";
    static constexpr const char* CODE = "code";

    /// Takes the analytics service when it has started; without one nothing is sent.
    explicit SocialAnalyticsManager(bool isEnabled);
    SocialAnalyticsManager(bool isEnabled, analytics::AnalyticsService* analyticsService)
        : _analyticsService(analyticsService), _isEnabled(isEnabled) {}

    /// False, sending nothing, when disabled or without an analytics service.
    bool TrySendAnalytics(const std::string& name, float durationSeconds, const std::string& status,
                          const std::string& code);

    engine::Task<ResponsePtr> Wrap(engine::Task<ResponsePtr> call, std::string name,
                                   std::function<ResponsePtr()> newResponse) override;

private:
    analytics::AnalyticsService* _analyticsService = nullptr;
    bool _isEnabled;
};

/// A module of the social package: a settings asset that the service initialises with a request
/// wrapper at each of its starts.
class AModule : public engine::Object {
public:
    /// Keeps the wrapper (a DefaultRequestWrapper when none is given), then runs DoInitialize.
    virtual void Initialize(std::shared_ptr<IRequestWrapper> wrapper);

    const std::shared_ptr<IRequestWrapper>& RequestWrapper() const { return _requestWrapper; }

protected:
    /// The module's own set-up.
    virtual void DoInitialize() {}

private:
    std::shared_ptr<IRequestWrapper> _requestWrapper;
};

/// A module with settings of its own kind.
template <class TConfig>
class AConfigurableModule : public AModule {
public:
    using AModule::Initialize;
    /// Keeps the settings, then initialises with the wrapper.
    virtual void Initialize(std::shared_ptr<const TConfig> config,
                            std::shared_ptr<IRequestWrapper> wrapper) {
        _config = std::move(config);
        AModule::Initialize(std::move(wrapper));
    }
    /// The settings given to the last initialisation; none before one, or when none was given.
    const TConfig* Config() const { return _config.get(); }
    const std::shared_ptr<const TConfig>& SharedConfig() const { return _config; }

private:
    std::shared_ptr<const TConfig> _config;
};

// ---- Implementation ----------------------------------------------------------------------

template <class TResponse>
engine::Task<ResponsePtr> IRequestWrapper::Erase(engine::Task<TResponse> call) {
    co_return std::make_shared<TResponse>(co_await call);
}

template <class TResponse>
engine::Task<TResponse> IRequestWrapper::CustomRequestWrapper(engine::Task<TResponse> call,
                                                              std::string name) {
    const std::shared_ptr<IRequestWrapper> self = shared_from_this();
    const ResponsePtr response = co_await Wrap(Erase(std::move(call)), std::move(name),
                                               [] { return std::make_shared<TResponse>(); });
    co_return *std::static_pointer_cast<TResponse>(response);
}

}  // namespace pellwick::social

#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/json.h"
#include "engine/reflect/reflect.h"
#include "engine/reflect/type_registry.h"
#include "platform/game_server/game_server_client.h"
#include "social/package/module.h"
#include "social/package/synchronizers.h"

namespace pellwick::data {
class DataCacheLocal;
}

namespace pellwick::social {

class GameServerAuthModule;
class GameServerConnection;

/// The payload of a named call: the JSON sent to the server.
class IRequestPayload {
public:
    virtual ~IRequestPayload() = default;
    virtual engine::JsonValue ToJson() const = 0;
};

/// A registered record sent as an object of its fields.
template <class T>
class RecordPayload : public IRequestPayload {
public:
    explicit RecordPayload(T value = {}) : value(std::move(value)) {}
    engine::JsonValue ToJson() const override {
        return engine::WriteValue(&value, engine::TypeOf<T>());
    }
    T value;
};

/// A payload given as a JSON tree (maps of mixed values).
class JsonPayload : public IRequestPayload {
public:
    explicit JsonPayload(engine::JsonValue value) : value(std::move(value)) {}
    engine::JsonValue ToJson() const override { return value; }
    engine::JsonValue value;
};

/// One named call of the game server: its name, payload and settings, and the throttle of this
/// request object. A caller that keeps the object is throttled by it. Held by shared_ptr.
class ARequestBase {
public:
    explicit ARequestBase(std::shared_ptr<IRequestPayload> payload = nullptr)
        : Payload(std::move(payload)) {}
    virtual ~ARequestBase() = default;

    /// The remote procedure's name.
    virtual std::string Name() const = 0;
    /// A response of the call's type in its initial state (KO).
    virtual ResponsePtr NewResponse() const = 0;
    /// Reads an answer text into a new response of the call's type.
    virtual ResponsePtr ReadResponse(std::string_view text) const = 0;
    /// Keeps a response on the device, and reads it back (none when nothing is stored).
    virtual void StoreCached(data::DataCacheLocal& store, const std::string& key,
                             const ResponsePtr& response) const = 0;
    virtual ResponsePtr LoadCached(data::DataCacheLocal& store, const std::string& key) const = 0;

    /// Looks the call's settings up once: the document's entry of that name, else the defaults.
    void InitializeIfNeeded(const IRequestConfiguration* configuration);
    /// The payload's JSON text, "null" without one.
    std::string PayloadText() const;

    /// "ResponseCache." and the name.
    static std::string CacheKey(const std::string& name) { return "ResponseCache." + name; }

    RequestConfiguration Config;
    std::shared_ptr<IRequestPayload> Payload;
    std::unique_ptr<ISynchronizer> Synchronizer;
    /// The last response this request object answered.
    ResponsePtr LastResponse;

private:
    bool _isInitialized = false;
};

/// A named call whose answer is read into TResponse (a RequestResponse that is registered).
template <class TResponse>
class ARequest : public ARequestBase {
public:
    using Response = TResponse;
    using ARequestBase::ARequestBase;

    ResponsePtr NewResponse() const override { return std::make_shared<TResponse>(); }
    ResponsePtr ReadResponse(std::string_view text) const override {
        auto response = std::make_shared<TResponse>();
        engine::FromJsonOverwrite(text, *response, "the answer of " + Name());
        return response;
    }
    void StoreCached(data::DataCacheLocal& store, const std::string& key,
                     const ResponsePtr& response) const override;
    ResponsePtr LoadCached(data::DataCacheLocal& store, const std::string& key) const override;
};

/// A call given by its name and answering a plain RequestResponse.
class NamedRequest : public ARequest<RequestResponse> {
public:
    NamedRequest(std::string name, std::shared_ptr<IRequestPayload> payload = nullptr)
        : ARequest(std::move(payload)), _name(std::move(name)) {}
    std::string Name() const override { return _name; }

private:
    std::string _name;
};

/// Sends the game's named calls: throttled per request object, run through the request wrapper,
/// and, for a name whose settings say so, answered from the device's cache when the call fails.
/// A call never raises for being offline, a time-out or a server error: it answers a KO response
/// with a code.
class ARequestModule : public AConfigurableModule<IRequestConfiguration> {
public:
    static constexpr const char* CachePrefix = "ResponseCache";

    template <class TRequest>
    engine::Task<typename TRequest::Response> CallRequest(std::shared_ptr<TRequest> request);
    engine::Task<ResponsePtr> CallRequest(std::shared_ptr<ARequestBase> request);

    /// The last response of any call through the module.
    const ResponsePtr& CachedResponse() const { return _cachedResponse; }

protected:
    virtual engine::Task<ResponsePtr> DoCallRequest(std::shared_ptr<ARequestBase> request) = 0;

private:
    ResponsePtr _cachedResponse;
};

/// Sends named calls to the game server through the login's connection.
class GameServerRequestModule : public ARequestModule {
public:
    /// Cancels the source after `seconds` unless the call has ended.
    static engine::Task<void> HandleTimeout(int seconds,
                                            std::shared_ptr<engine::CancellationSource> source);
    static engine::Task<void> HandleTimeoutMilliseconds(
        int milliseconds, std::shared_ptr<engine::CancellationSource> source);

    /// Sends the request's payload on the connection with its session (renewed when needed).
    static engine::Task<platform::gameserver::RpcResult> CallRpc(
        std::shared_ptr<GameServerConnection> connection, std::shared_ptr<ARequestBase> request,
        std::optional<platform::gameserver::RetryConfiguration> retries,
        engine::CancellationToken token);

protected:
    engine::Task<ResponsePtr> DoCallRequest(std::shared_ptr<ARequestBase> request) override;

private:
    REFLECT(GameServerRequestModule);

    engine::Ref<GameServerAuthModule> _gameServerAuthModule;
};

// ---- Implementation ----------------------------------------------------------------------

template <class TRequest>
engine::Task<typename TRequest::Response> ARequestModule::CallRequest(
    std::shared_ptr<TRequest> request) {
    using TResponse = typename TRequest::Response;
    const ResponsePtr response =
        co_await CallRequest(std::static_pointer_cast<ARequestBase>(request));
    if (const auto typed = std::dynamic_pointer_cast<TResponse>(response)) co_return *typed;
    co_return TResponse{};
}

}  // namespace pellwick::social

#include "data/data_cache_local.h"

namespace pellwick::social {

template <class TResponse>
void ARequest<TResponse>::StoreCached(data::DataCacheLocal& store, const std::string& key,
                                      const ResponsePtr& response) const {
    if (auto typed = std::dynamic_pointer_cast<TResponse>(response))
        store.SetObject<TResponse>(key, typed, true);
}

template <class TResponse>
ResponsePtr ARequest<TResponse>::LoadCached(data::DataCacheLocal& store,
                                            const std::string& key) const {
    return store.GetObject<TResponse>(key, nullptr, true);
}

}  // namespace pellwick::social

#pragma once

#include <optional>
#include <string>

#include "engine/async/cancellation.h"
#include "engine/async/completion_source.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "services/core/service.h"

namespace pellwick::services {

/// The measurements of one start of one service; also an entry of the start-up timeline.
/// Times are seconds of real time since start-up, -1 while unset.
struct ServiceInitStats {
    int32_t index = 0;  // never assigned
    std::string name;
    float startTime = -1;
    float endTime = -1;
    bool isInteractive = false;
    float interactionStartTime = -1;
    float interactionEndTime = -1;
    ServiceStatus status = ServiceStatus::NOT_STARTED;
    ServiceInitializationResponse response = ServiceInitializationResponse::NotStarted();

    float Duration() const { return Span(startTime, endTime); }
    float InteractionDuration() const { return Span(interactionStartTime, interactionEndTime); }
    float NonInteractedDuration() const { return Duration() - InteractionDuration(); }

private:
    static float Span(float start, float end) { return start < 0 || end < 0 ? 0 : end - start; }
};

/// The locator's record of one service: starts it once per life cycle, times the start (the
/// time-out runs only while the game is focused and the service shows no prompt), and passes the
/// outcome to everyone waiting. The wrapper owns the service. Main thread only.
class ServiceWrapper : public engine::Object {
public:
    static constexpr int DelayStepForTimeoutTaskMs = 100;

    ServiceWrapper() { SetOutlivesScenes(); }

    /// Makes a wrapper that owns `instance`, registered under `type`.
    static ServiceWrapper& Create(ServiceClass type, IService& instance);

    ServiceClass Type() const { return _type; }
    IService* Instance() const { return _instance ? _service : nullptr; }

    const ServiceInitStats& Stats() const { return _stats; }
    void SetStats(ServiceInitStats stats) { _stats = std::move(stats); }

    /// The class name without namespace.
    std::string name() const;
    ServiceStatus status() const { return _stats.status; }
    const ServiceInitializationResponse& initResponse() const { return _stats.response; }
    float initStartTime() const { return _stats.startTime; }
    float initEndTime() const { return _stats.endTime; }
    float initDuration() const { return _stats.Duration(); }
    float userInteractionStartTime() const { return _stats.interactionStartTime; }
    float userInteractionEndTime() const { return _stats.interactionEndTime; }
    float userInteractionDuration() const { return _stats.InteractionDuration(); }
    float nonInteractedInitDuration() const { return _stats.NonInteractedDuration(); }
    bool IsUserInteractive() const;

    /// The result of the start, whether or not it has begun; it is there before the start so
    /// that callers may wait for a service that has not started yet.
    engine::Task<ServiceInitializationResponse> GetInitTaskCompletionSource();

    /// Starts the service, or joins the start that runs or has ended.
    engine::Task<ServiceInitializationResponse> InitializeService(int32_t timeoutSeconds);

    /// Ends when `millisecondsTimeout` of focused time without a prompt has passed.
    engine::Task<void> TimeoutTask(int32_t millisecondsTimeout,
                                   engine::CancellationToken token = {});

    const ServiceInitializationResponse& OnServiceInitialized(
        ServiceInitializationResponse response);
    void OnServiceUserInteractionStart();
    void OnServiceUserInteractionEnd();

    /// Puts the service back to its state before start. A waiter for a start that has not
    /// ended keeps waiting, and is answered by the next start.
    void ResetService();

protected:
    /// Waiters of a wrapper that goes with its registry see a cancellation.
    void OnDestroyed() override;

private:
    REFLECT(ServiceWrapper);

    engine::Task<ServiceInitializationResponse> Run(uint64_t cycle, int32_t timeoutSeconds);
    void Subscribe(bool subscribe);
    std::string FullName() const;

    ServiceClass _type = nullptr;
    engine::Ref<engine::Object> _instance;
    IService* _service = nullptr;
    ServiceInitStats _stats;
    std::optional<engine::CompletionSource<ServiceInitializationResponse>> _initTcs;
    bool _isUserInteractionNow = false;
    // Counts life cycles, so that a start that outlived a reset cannot end the next one.
    uint64_t _cycle = 0;
};

}  // namespace pellwick::services

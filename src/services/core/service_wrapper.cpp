/*
 * Runs the start of one service and passes its outcome to everyone who waits. InitializeService
 * launches Run, which races the service's AsyncInit against TimeoutTask, and OnServiceInitialized
 * records the result and completes the shared source _initTcs. The prompt signals pause the
 * time-out through _isUserInteractionNow. ResetService raises _cycle, by which a Run left over
 * from before the reset knows that it must not touch the new state.
 */
#include "services/core/service_wrapper.h"

#include <chrono>
#include <exception>

#include <fmt/format.h>

#include "engine/app/loop.h"
#include "engine/async/scheduler.h"
#include "engine/async/when.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/component.h"
#include "engine/time/clock.h"

namespace pellwick::services {

namespace {

float Now() { return float(engine::Clock::UnscaledTime()); }

// An exception_ptr can be read only by throwing it again. The last handler covers thrown values
// that do not derive from std::exception.
std::string MessageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace

// The instance must also be an engine::Object, since ownership is set through that base.
ServiceWrapper& ServiceWrapper::Create(ServiceClass type, IService& instance) {
    ServiceWrapper& wrapper = engine::New<ServiceWrapper>();
    wrapper._type = type;
    wrapper._service = &instance;
    wrapper._instance = instance.AsObject();
    // A component belongs to its scene object; a plain service goes with its wrapper.
    if (!dynamic_cast<engine::Component*>(wrapper._instance.Get())) {
        wrapper._instance->SetOwner(&wrapper);
    }
    wrapper.SetName(wrapper.name());
    return wrapper;
}

std::string ServiceWrapper::name() const { return _type ? _type->Name() : std::string(); }

std::string ServiceWrapper::FullName() const { return _type ? _type->FullName() : std::string(); }

bool ServiceWrapper::IsUserInteractive() const {
    return dynamic_cast<IUserInteractiveService*>(Instance()) != nullptr;
}

engine::Task<ServiceInitializationResponse> ServiceWrapper::GetInitTaskCompletionSource() {
    if (!_initTcs) _initTcs.emplace();
    return _initTcs->Task();
}

engine::Task<ServiceInitializationResponse> ServiceWrapper::InitializeService(
    int32_t timeoutSeconds) {
    // The source alone does not prove a start, because GetInitTaskCompletionSource makes one for
    // early waiters. The status is therefore checked as well.
    if (_initTcs && _stats.status != ServiceStatus::NOT_STARTED) return _initTcs->Task();
    // An unfinished source is kept, so those early waiters get this start's result. A finished one
    // cannot take a second result and is replaced.
    if (!_initTcs || _initTcs->IsDone()) _initTcs.emplace();
    const engine::Task<ServiceInitializationResponse> result = _initTcs->Task();
    Run(_cycle, timeoutSeconds);
    return result;
}

engine::Task<ServiceInitializationResponse> ServiceWrapper::Run(uint64_t cycle,
                                                                int32_t timeoutSeconds) {
    _stats.name = name();
    _stats.status = ServiceStatus::IN_PROGRESS;
    if (IsUserInteractive()) {
        _stats.isInteractive = true;
        _stats.interactionStartTime = -1;
        Subscribe(true);
    }
    _stats.startTime = Now();

    std::exception_ptr failure;
    std::optional<ServiceInitializationResponse> response;
    try {
        const engine::Task<ServiceInitializationResponse> init = Instance()->AsyncInit();
        int32_t timeout = timeoutSeconds;
        // The service's own limit replaces the caller's, including a negative one that turns the
        // time-out off.
        if (auto* override = dynamic_cast<IServiceTimeoutOverride*>(Instance())) {
            timeout = override->InitTimeoutDelay();
        }
        if (timeout < 0) {
            response = co_await init;
        } else {
            engine::CancellationSource stopTimeout;
            const engine::Task<void> timer = TimeoutTask(timeout * 1000, stopTimeout.Token());
            // The index follows the list: 0 is the service, 1 is the timer.
            const size_t first = co_await engine::WhenAny({init, timer});
            if (first == 0) {
                stopTimeout.Cancel();
                // The task has already ended, so this fetches its answer or throws its error into
                // the catch block below. After a time-out, by contrast, the service's task is not
                // cancelled and its late answer is not used here.
                response = co_await init;
            } else {
                engine::Log::Error(fmt::format(
                    "[ServicesManager] Service error: Init timed out for service of type {} after "
                    "${} seconds.",
                    FullName(), timeout));
                response = ServiceInitializationResponse::Timeout();
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The check comes before the failure is logged or recorded. A run started in cycle 0 that ends
    // after a reset finds cycle 1 and leaves without touching the statistics or the source, which
    // now belong to the next start.
    if (cycle != _cycle) co_return ServiceInitializationResponse::NotStarted();
    if (failure) {
        const std::string message = MessageOf(failure);
        engine::Log::Error(fmt::format("[ServicesManager] Service had an uncaught error: {} - {}",
                                       FullName(), message));
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            engine::Log::Exception(error, "ServicesManager");
        } catch (...) {
            engine::Log::CurrentException("ServicesManager");
        }
        response = ServiceInitializationResponse(ServiceStatus::FAILURE, message);
    }
    co_return OnServiceInitialized(*response);
}

// Time is counted in steps of 100 ms, so a limit of 5000 needs 50 counted steps. Focus and prompt
// are looked at only at the end of a step, and a step that ends without focus or during a prompt
// adds nothing.
engine::Task<void> ServiceWrapper::TimeoutTask(int32_t millisecondsTimeout,
                                               engine::CancellationToken token) {
    float elapsed = 0;
    while (elapsed < float(millisecondsTimeout)) {
        co_await engine::DelayRealtime(std::chrono::milliseconds(DelayStepForTimeoutTaskMs), token);
        if (engine::Loop::HasFocus() && !_isUserInteractionNow)
            elapsed += DelayStepForTimeoutTaskMs;
    }
}

// The statistics are complete before the source is, so a waiter that wakes up reads final values.
// A prompt still open at the end is closed here to give it an end time.
const ServiceInitializationResponse& ServiceWrapper::OnServiceInitialized(
    ServiceInitializationResponse response) {
    _stats.response = std::move(response);
    _stats.status = _stats.response.Status();
    _stats.endTime = Now();
    if (IsUserInteractive()) {
        Subscribe(false);
        OnServiceUserInteractionEnd();
    }
    if (!_initTcs) _initTcs.emplace();
    _initTcs->TrySetResult(_stats.response);
    return _stats.response;
}

void ServiceWrapper::OnServiceUserInteractionStart() {
    // A start time already recorded is kept, so a repeated signal does not move it.
    if (_stats.interactionStartTime >= 0) return;
    _stats.interactionStartTime = Now();
    _isUserInteractionNow = true;
}

void ServiceWrapper::OnServiceUserInteractionEnd() {
    if (_stats.interactionStartTime < 0 || _stats.interactionEndTime >= 0) return;
    _stats.interactionEndTime = Now();
    _isUserInteractionNow = false;
}

// The cycle is raised first, so a run still under way counts as outdated. That run will not reach
// OnServiceInitialized, so the signals must be unsubscribed here. Fresh statistics bring back
// NOT_STARTED, which lets InitializeService start again.
void ServiceWrapper::ResetService() {
    ++_cycle;
    if (_initTcs && _initTcs->IsDone()) _initTcs.reset();
    if (IsUserInteractive()) Subscribe(false);
    _stats = ServiceInitStats();
    _isUserInteractionNow = false;
    if (IService* instance = Instance()) instance->ResetService();
}

void ServiceWrapper::OnDestroyed() {
    // A source that already has its result keeps it.
    if (_initTcs) _initTcs->TrySetCanceled();
}

void ServiceWrapper::Subscribe(bool subscribe) {
    auto* interactive = dynamic_cast<IUserInteractiveService*>(Instance());
    if (!interactive) return;
    if (subscribe) {
        interactive->OnUserInteractionStart().Add(this,
                                                  &ServiceWrapper::OnServiceUserInteractionStart);
        interactive->OnUserInteractionEnd().Add(this, &ServiceWrapper::OnServiceUserInteractionEnd);
    } else {
        interactive->OnUserInteractionStart().Remove(
            this, &ServiceWrapper::OnServiceUserInteractionStart);
        interactive->OnUserInteractionEnd().Remove(this,
                                                   &ServiceWrapper::OnServiceUserInteractionEnd);
    }
}

REGISTER_TYPE(ServiceWrapper, engine::Object) {}

}  // namespace pellwick::services

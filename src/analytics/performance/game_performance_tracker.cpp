/*
 * Counts frames by speed and collects processor and memory readings per named context, then
 * reports the totals at the next start. An Updater component feeds each frame's duration to the
 * tracker, which books it in the current context and, on two timers, asks the platform for
 * readings and stores the cached contexts. Readings come back through callbacks and go to the
 * context they were asked for, whose signals the tracker passes on to its own listeners. AsyncInit
 * has to run first, since it finds the store, opens the first context and creates the Updater. It
 * also sends and deletes the previous record, which lies under the same key as the new one.
 */
#include "analytics/performance/game_performance_tracker.h"

#include <cmath>
#include <limits>

#include "analytics/analytics_service.h"
#include "backend/remote_settings/remote_settings_service.h"
#include "data/data_cache_local.h"
#include "engine/async/main_thread.h"
#include "engine/base/log.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/preferences.h"
#include "engine/time/clock.h"
#include "services/core/config_getter.h"
#include "services/core/services_manager.h"
#include "services/threading/main_thread_executor.h"

namespace pellwick::analytics::performance {

namespace {

constexpr const char* kEmitter = "GamePerformanceTracker";

/// The remote settings document, of which only the "performance" section is read.
struct PerformanceSection {
    PerformanceSettingsDto performance;
};

// Queues the action for the executor's update, or runs it at once on the calling thread when there
// is no executor.
void OnMainThread(std::function<void()> action) {
    if (auto* executor =
            services::ServicesManager::Instance().GetService<MainThreadExecutor>(true)) {
        executor->ExecuteInUpdate(std::move(action));
    } else {
        action();
    }
}

// Gives a fraction from 0 to 1, not a percentage: 3 of 12 is 0.25. A whole of zero gives 0 instead
// of dividing.
float Ratio(int32_t part, int32_t whole) { return whole > 0 ? float(part) / float(whole) : 0.f; }

// Turns the stored sums into averages and shares. With 600 frames in 12 seconds, 150 of them slow,
// avg_fps is 50 and slow_frame_rate is 0.25. The low, medium and high CPU values are likewise
// shares of the readings, while avg_cpu_percent keeps the unit of the readings themselves.
void Fill(AnalyticsParameters& parameters, const ContextCounters& context) {
    const float frames = float(context._totalFrameCount);
    const float cpuReadings = float(context._cpuGatherCount);
    parameters["context"] = context._name;
    parameters["avg_fps"] = context._elapsedTime > 0 ? frames / context._elapsedTime : 0.f;
    parameters["frame_count"] = frames;
    parameters["very_slow_frame_rate"] =
        Ratio(context._verySlowFrameCount, context._totalFrameCount);
    parameters["slow_frame_rate"] = Ratio(context._slowFrameCount, context._totalFrameCount);
    parameters["regular_frame_rate"] = Ratio(context._regularFrameCount, context._totalFrameCount);
    parameters["fast_frame_rate"] = Ratio(context._fastFrameCount, context._totalFrameCount);
    // There is no zero check here: StoreRecord keeps only contexts that qualify, and those have at
    // least one processor reading.
    parameters["avg_cpu_percent"] = context._cpuUsage / cpuReadings;
    parameters["low_cpu_percent"] = Ratio(context._lowCpuCount, context._cpuGatherCount);
    parameters["medium_cpu_percent"] = Ratio(context._mediumCpuCount, context._cpuGatherCount);
    parameters["high_cpu_percent"] = Ratio(context._highCpuCount, context._cpuGatherCount);
    parameters["max_cpu_usage"] = context._maxCpuUsage;
    parameters["max_ram_usage"] = context._maxRamUsage;
    // Without memory readings this is not a number, as the back end has always received it.
    parameters["avg_ram"] = context._ramUsage / float(context._ramGatherCount);
    parameters["total_device_ram"] = context._totalDeviceRam;
    parameters["core_number"] = std::to_string(context._coreNumber);
    parameters["elapsed_time"] = context._elapsedTime;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Contexts

bool ContextCounters::Qualifies() const {
    // The time check comes before the division it protects. The average must be above 1, so 11
    // frames in 11 seconds fail and 12 frames in 11 seconds pass.
    return _totalFrameCount > 10 && _elapsedTime > 0 &&
           float(_totalFrameCount) / _elapsedTime > 1 && _cpuGatherCount > 0;
}

// Usage is kept as a sum beside its number of readings, so merged averages stay weighted. Two
// readings totalling 60 and one of 90 become 150 over 3, an average of 50, where averaging the two
// averages would give 60.
void ContextCounters::Merge(const ContextCounters& source) {
    // A source that does not qualify is dropped whole, so a very short visit to a context leaves
    // no trace in the totals.
    if (!source.Qualifies()) return;
    _elapsedTime += source._elapsedTime;
    _totalFrameCount += source._totalFrameCount;
    _verySlowFrameCount += source._verySlowFrameCount;
    _slowFrameCount += source._slowFrameCount;
    _regularFrameCount += source._regularFrameCount;
    _fastFrameCount += source._fastFrameCount;
    _cpuUsage += source._cpuUsage;
    _lowCpuCount += source._lowCpuCount;
    _mediumCpuCount += source._mediumCpuCount;
    _highCpuCount += source._highCpuCount;
    _cpuGatherCount += source._cpuGatherCount;
    _ramGatherCount += source._ramGatherCount;
    _ramUsage += source._ramUsage;
    _maxCpuUsage = std::max(_maxCpuUsage, source._maxCpuUsage);
    _maxRamUsage = std::max(_maxRamUsage, source._maxRamUsage);
}

Context::Context(std::string name, float totalDeviceRam, int32_t coreNumber) {
    _name = std::move(name);
    _totalDeviceRam = totalDeviceRam;
    _coreNumber = coreNumber;
}

void Context::RegisterFrame(float dt) {
    // OnUpdate drops durations of zero or less, so this division gets a positive one. A frame of
    // 0.016 s gives 62.5 and is fast, 0.02 s gives 50 and is regular, 0.05 s gives 20 and is slow,
    // and 0.1 s gives 10 and is very slow.
    const float fps = 1.0f / dt;
    // The limits are tested from the highest down, so each frame lands in exactly one band and the
    // four band counts add up to the total.
    if (fps >= 59.5f) {
        ++_fastFrameCount;
    } else if (fps >= 29.5f) {
        ++_regularFrameCount;
    } else if (fps >= 15.0f) {
        ++_slowFrameCount;
    } else {
        ++_verySlowFrameCount;
    }
    _elapsedTime += dt;
    ++_totalFrameCount;
}

void Context::AddCpuReading(float value) {
    const CPUUsage usage(value);
    switch (usage.UsageRange()) {
        case CPUUsageRange::LOW:
            ++_lowCpuCount;
            break;
        case CPUUsageRange::MEDIUM:
            ++_mediumCpuCount;
            break;
        case CPUUsageRange::HIGH:
            ++_highCpuCount;
            break;
    }
    _cpuUsage += value;
    _maxCpuUsage = std::max(_maxCpuUsage, value);
    ++_cpuGatherCount;
    // The signal fires last, so a listener that looks at the context finds this reading already
    // counted.
    OnCpuUsageUpdated.Invoke(usage);
}

// Memory has no bands: the sum and the count serve the average, and the maximum is kept
// separately.
void Context::AddRamReading(float megabytes) {
    _maxRamUsage = std::max(_maxRamUsage, megabytes);
    _ramUsage += megabytes;
    ++_ramGatherCount;
    OnRamUsageUpdated.Invoke(megabytes);
}

// Returns the same configuration once one is found. While the lookup yields nothing, each call
// tries again and answers with default values, created once and kept for the rest of the process.
const GamePerformanceTrackerConfig& GamePerformanceTrackerConfig::Instance() {
    static engine::Ref<GamePerformanceTrackerConfig> kept;
    if (!kept) {
        kept = services::ConfigGetter::GetConfigOrCreateInEditor<GamePerformanceTrackerConfig>(
            "PellwickServices/Analytics", "GamePerformanceTracker");
    }
    if (kept) return *kept;
    static GamePerformanceTrackerConfig* const defaults =
        &engine::New<GamePerformanceTrackerConfig>();
    return *defaults;
}

// ---------------------------------------------------------------------------------------------
// Per frame

void Updater::Update() {
    // The first frame after a return to the game can carry the whole time away as its duration.
    // Counting it would add a false very slow frame and stretch the elapsed time, so it is dropped
    // and the flag cleared.
    if (_skipNextFrame) {
        _skipNextFrame = false;
        return;
    }
    if (_tracker) _tracker->OnUpdate(float(engine::Clock::UnscaledDeltaTime()));
}

void Updater::OnApplicationFocus(bool focused) {
    if (focused) _skipNextFrame = true;
}

// Pausing saves at once, as the process may not come back. Resuming only marks the next frame to
// be skipped.
void Updater::OnApplicationPause(bool paused) {
    if (paused) {
        if (_tracker) _tracker->OnPause(true);
    } else {
        _skipNextFrame = true;
    }
}

void Updater::OnApplicationQuit() {
    if (_tracker) _tracker->OnQuit();
}

// ---------------------------------------------------------------------------------------------
// Tracker

GamePerformanceTracker::GamePerformanceTracker() {
    // Makes room for as many contexts as the last run had at quit, or 10 when no number is stored.
    // A negative number is raised to 0 before the cast, which would otherwise turn it into a huge
    // size.
    _contextCache.reserve(size_t(std::max(0, engine::Preferences::GetInt(CACHE_SIZE_KEY, 10))));
    // The result is not used: the call makes the first lookup happen here rather than during a
    // frame.
    GamePerformanceTrackerConfig::Instance();
    _controller = &SystemPerformance::Controller();
}

GamePerformanceTracker::~GamePerformanceTracker() { DestroyUpdater(); }

// AsyncInit fails without the first two. The code that uses the executor or the remote settings
// also copes with their absence.
std::vector<services::ServiceClass> GamePerformanceTracker::GetDependencyClasses() {
    return {&engine::TypeOf<AnalyticsService>(), &engine::TypeOf<data::DataCacheLocal>(),
            &engine::TypeOf<MainThreadExecutor>(),
            &engine::TypeOf<backend::remote_settings::RemoteSettingsService>()};
}

engine::Task<services::ServiceInitializationResponse> GamePerformanceTracker::AsyncInit() {
    auto& locator = services::ServicesManager::Instance();
    _dataCache = locator.GetService<data::DataCacheLocal>();
    if (!_dataCache || !locator.GetService<AnalyticsService>()) {
        co_return services::ServiceInitializationResponse(
            services::ServiceStatus::FAILURE, "the hub or the local store has not started");
    }
    _controller = &SystemPerformance::Controller();
    // Both readings are on unless the remote section says otherwise, also when the service is
    // started again after a reset.
    _settings = PerformanceSettingsDto();
    if (auto* remote = locator.GetService<backend::remote_settings::RemoteSettingsService>(true)) {
        // The section is read into a local and copied only after the read succeeds, so a failure
        // halfway leaves the defaults untouched.
        PerformanceSection section;
        try {
            remote->GetConfigOverwrite(section);
            _settings = section.performance;
        } catch (const std::exception& error) {
            engine::Log::Error(std::string("The remote section performance cannot be read; both "
                                           "readings stay on: ") +
                                   error.what(),
                               kEmitter);
        }
    }
    // An Updater left from an earlier start has to go first, or two of them would count every
    // frame twice.
    DestroyUpdater();
    engine::SceneObject& holder = engine::SceneObject::Create("GamePerformanceTracker");
    engine::SceneObject::DontDestroyOnLoad(holder);
    holder.AddComponent<Updater>().Bind(*this);
    _updaterObject = &holder;
    SetNewContext(DEFAULT_CONTEXT);
    // The developer overlay and commands exist only with the in-game editor, never here.
    SendEvent();
    co_return services::ServiceInitializationResponse::Success();
}

// Has to run before this run's first save, which would replace the previous record under the same
// key.
void GamePerformanceTracker::SendEvent() {
    if (!_dataCache || !_dataCache->HasDataKey(STORED_KEY)) return;
    auto* analytics = services::ServicesManager::Instance().GetService<AnalyticsService>(true);
    const auto stored = _dataCache->GetObject<ContextPerformanceDto>(STORED_KEY);
    if (analytics && stored) {
        for (const ContextCounters& context : stored->perfContexts) {
            // Each context borrows a dictionary from the pool and gives it back after sending;
            // `parameters` has been moved from by then and must not be used again.
            auto parameters = AnalyticsService::ParamDictPool().GetOne();
            Fill(*parameters, context);
            analytics->SendEvent(EVENT_NAME, 0, parameters.get());
            AnalyticsService::ParamDictPool().ReturnOne(std::move(parameters));
        }
    }
    // The record is deleted whether or not its events went out, so a later start does not send it
    // a second time.
    _dataCache->DeleteKey(STORED_KEY);
}

// The cache keeps the first context opened under each name, and later ones of that name are merged
// into it when they end. For the sequence A, B, A, C, the second A is a new object that starts at
// zero and is added to the first when C begins.
void GamePerformanceTracker::SetNewContext(const std::string& name) {
    if (_currentContext) {
        const auto cached = _contextCache.find(_currentContext->_name);
        // The first context of a name is itself the cached one; merging it into itself would
        // double its counts.
        if (cached != _contextCache.end() && cached->second != _currentContext) {
            cached->second->Merge(*_currentContext);
        }
        // A reading may still arrive for the ended context. Without its handlers it no longer
        // reaches the tracker's listeners, who follow the current context only.
        DetachHandlers(*_currentContext);
    }
    _currentContext =
        std::make_shared<Context>(name, _controller->TotalRam(), _controller->CoreNumber());
    AttachHandlers(*_currentContext);
    // The first context of a name is cached while it still runs, so saves include it before it
    // ends.
    if (!_contextCache.contains(name)) _contextCache[name] = _currentContext;
}

// Forwards the context's signals to the tracker's own, so outside listeners can stay subscribed
// while contexts change. DetachHandlers must remove the same pairs.
void GamePerformanceTracker::AttachHandlers(Context& context) {
    context.OnCpuUsageUpdated.Add(this, &GamePerformanceTracker::OnContextCpu);
    context.OnRamUsageUpdated.Add(this, &GamePerformanceTracker::OnContextRam);
}

void GamePerformanceTracker::DetachHandlers(Context& context) {
    context.OnCpuUsageUpdated.Remove(this, &GamePerformanceTracker::OnContextCpu);
    context.OnRamUsageUpdated.Remove(this, &GamePerformanceTracker::OnContextRam);
}

void GamePerformanceTracker::OnContextCpu(CPUUsage usage) {
    // Readings are delivered on the main thread: passed on at once, they cost no hop.
    if (engine::MainThread::IsMainThread()) {
        OnCpuUsageUpdated.Invoke(usage);
        return;
    }
    // The action may run in a later update, when the tracker may be gone, so it holds a Ref and
    // tests it before use.
    const engine::Ref<GamePerformanceTracker> self(this);
    OnMainThread([self, usage] {
        if (self) self->OnCpuUsageUpdated.Invoke(usage);
    });
}

void GamePerformanceTracker::OnContextRam(float megabytes) {
    if (engine::MainThread::IsMainThread()) {
        OnRamUsageUpdated.Invoke(megabytes);
        return;
    }
    const engine::Ref<GamePerformanceTracker> self(this);
    OnMainThread([self, megabytes] {
        if (self) self->OnRamUsageUpdated.Invoke(megabytes);
    });
}

float GamePerformanceTracker::GetTotalDeviceRam() { return _controller->TotalRam(); }

void GamePerformanceTracker::OnUpdate(float dt) {
    // Both timers advance only with counted frames, so nothing is read or saved while there is no
    // context.
    if (!_currentContext || dt <= 0) return;
    _currentContext->RegisterFrame(dt);
    _timeSinceLastSave += dt;
    _timeSinceLastGather += dt;
    const GamePerformanceTrackerConfig& config = GamePerformanceTrackerConfig::Instance();
    if (_timeSinceLastGather >= float(config.gatherInfoInterval)) {
        RequestReadings(_currentContext);
        // The timer restarts from zero and the overshoot is lost: with an interval of 2, a gather
        // at 2.1 seconds is followed by the next one at least 2 full seconds later.
        _timeSinceLastGather = 0;
    }
    if (_timeSinceLastSave >= float(config.saveEventsInterval)) {
        SaveOnTheMinute();
        _timeSinceLastSave = 0;
    }
}

void GamePerformanceTracker::RequestReadings(const std::shared_ptr<Context>& context) {
    // A reading belongs to the context that was current when it was asked for. The callbacks
    // hold a reference to the tracker alone, which fits in their own room: asking allocates
    // nothing.
    const engine::Ref<GamePerformanceTracker> self(this);
    const double now = engine::Clock::UnscaledTime();
    if (_settings.cpuUsage && !_cpuReading.IsPending(now)) {
        // The slot is filled before asking, so that an answer given during the call itself finds
        // its target.
        _cpuReading = {context, now};
        _controller->GetCpuUsage(
            [self](float value) {
                if (self) self->TakeReading(self->_cpuReading, value, true);
            },
            [self](const std::string&) {
                // A failed request frees the slot, so the next gather can ask again without
                // waiting for the time limit.
                if (self) self->_cpuReading = {};
            });
    }
    // Memory has a slot of its own, so a slow processor reading does not hold it up.
    if (_settings.ramUsage && !_ramReading.IsPending(now)) {
        _ramReading = {context, now};
        _controller->GetRamUsage(
            [self](float megabytes) {
                if (self) self->TakeReading(self->_ramReading, megabytes, false);
            },
            [self](const std::string&) {
                if (self) self->_ramReading = {};
            });
    }
}

void GamePerformanceTracker::TakeReading(AskedReading& asked, float value, bool cpu) {
    // The target must be taken before the slot is cleared, because clearing drops the weak
    // reference to it.
    const std::shared_ptr<Context> target = asked.target.lock();
    asked = {};
    // A repeated context that has ended is no longer held by the tracker, so a late reading for it
    // is discarded.
    if (!target) return;
    if (cpu)
        target->AddCpuReading(value);
    else
        target->AddRamReading(value);
}

void GamePerformanceTracker::SaveEvent() {
    if (!StoreRecord()) return;
    _dataCache->Save();
}

void GamePerformanceTracker::SaveOnTheMinute() {
    // Whatever the screen shows, a screen held still among them: the commit is taken at the
    // frame's end and written on the disk worker, so the frame neither waits for the disk nor
    // allocates. A pause or a quit still writes at once.
    if (StoreRecord()) _dataCache->SaveSoon();
}

bool GamePerformanceTracker::StoreRecord() {
    if (!_dataCache) return false;
    // Filled in place: the record, its list and its names keep their room from one save to
    // the next.
    if (!_record) _record = std::make_shared<ContextPerformanceDto>();
    std::vector<ContextCounters>& stored = _record->perfContexts;
    size_t count = 0;
    // Rewrites the list from the start: `count` is both the next slot to fill and the number kept
    // so far. Copying a Context into a slot takes only its counters and leaves its signals behind.
    for (const auto& [name, context] : _contextCache) {
        if (!context->Qualifies()) continue;
        if (count < stored.size())
            stored[count] = *context;
        else
            stored.push_back(*context);
        ++count;
    }
    // Cuts off entries left from a longer earlier save: if three were stored and two qualify now,
    // the third goes.
    stored.resize(count);
    _dataCache->SetObject(STORED_KEY, _record);
    return true;
}

void GamePerformanceTracker::OnPause(bool paused) {
    if (paused) SaveEvent();
}

void GamePerformanceTracker::OnQuit() {
    SaveEvent();
    // The constructor reads this number at the next start to size the cache.
    engine::Preferences::SetInt(CACHE_SIZE_KEY, int(_contextCache.size()));
    engine::Preferences::Save();
}

// The reference is cleared even when the object is already gone, so a repeated call, as from a
// reset and then the destructor, does nothing.
void GamePerformanceTracker::DestroyUpdater() {
    if (auto* holder = _updaterObject.Get()) engine::Object::Destroy(holder);
    _updaterObject.Reset();
}

// Saving comes first because the record is built from the cache; after clearing, it would store an
// empty list. With no current context, OnUpdate then ignores frames until a new one is set.
void GamePerformanceTracker::ResetService() {
    if (_dataCache) SaveEvent();
    _contextCache.clear();
    _currentContext.reset();
    _timeSinceLastSave = 0;
    _timeSinceLastGather = 0;
    DestroyUpdater();
}

// One run writes the record with these names and the next reads it back, so they are part of the
// stored format. A new counter needs a line here as well as in Merge and Fill, or it is lost on
// the way to the report.
REGISTER_TYPE(ContextCounters) {
    using C = ContextCounters;
    type.FullName("Pellwick.GamePerformance.Context")
        .Field("_name", &C::_name)
        .Field("_elapsedTime", &C::_elapsedTime)
        .Field("_totalFrameCount", &C::_totalFrameCount)
        .Field("_verySlowFrameCount", &C::_verySlowFrameCount)
        .Field("_slowFrameCount", &C::_slowFrameCount)
        .Field("_regularFrameCount", &C::_regularFrameCount)
        .Field("_fastFrameCount", &C::_fastFrameCount)
        .Field("_coreNumber", &C::_coreNumber)
        .Field("_cpuUsage", &C::_cpuUsage)
        .Field("_lowCpuCount", &C::_lowCpuCount)
        .Field("_mediumCpuCount", &C::_mediumCpuCount)
        .Field("_highCpuCount", &C::_highCpuCount)
        .Field("_maxCpuUsage", &C::_maxCpuUsage)
        .Field("_maxRamUsage", &C::_maxRamUsage)
        .Field("_ramUsage", &C::_ramUsage)
        .Field("_totalDeviceRam", &C::_totalDeviceRam)
        .Field("_cpuGatherCount", &C::_cpuGatherCount, engine::FieldFlags::None, {"_gatherCount"})
        .Field("_ramGatherCount", &C::_ramGatherCount, engine::FieldFlags::None, {"_gatherCount"});
}

REGISTER_TYPE(ContextPerformanceDto) {
    type.FullName("Pellwick.GamePerformance.ContextPerformanceDto")
        .Field("perfContexts", &ContextPerformanceDto::perfContexts);
}

REGISTER_TYPE(PerformanceSettingsDto) {
    type.Field("cpuUsage", &PerformanceSettingsDto::cpuUsage)
        .Field("ramUsage", &PerformanceSettingsDto::ramUsage);
}

REGISTER_TYPE(PerformanceSection) { type.Field("performance", &PerformanceSection::performance); }

// Both intervals are whole seconds. At zero or below, OnUpdate would do the step on every counted
// frame.
REGISTER_TYPE(GamePerformanceTrackerConfig, engine::Object) {
    type.FullName("Pellwick.GamePerformance.GamePerformanceTrackerConfig")
        .Field("saveEventsInterval", &GamePerformanceTrackerConfig::saveEventsInterval,
               engine::FieldFlags::None, {"sendEventsInterval"})
        .Field("gatherInfoInterval", &GamePerformanceTrackerConfig::gatherInfoInterval);
}

REGISTER_TYPE(Updater, engine::Behaviour) { type.FullName("Pellwick.GamePerformance.Updater"); }

REGISTER_TYPE(GamePerformanceTracker, services::Service) {
    type.FullName("Pellwick.GamePerformance.GamePerformanceTracker")
        .Interface<services::IServiceWithDependencies>();
}

}  // namespace pellwick::analytics::performance

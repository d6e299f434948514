#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analytics/performance/system_performance.h"
#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/scene/behaviour.h"
#include "services/core/service.h"

namespace pellwick::data {
class DataCacheLocal;
}
namespace engine {
class SceneObject;
}

namespace pellwick::analytics::performance {

class GamePerformanceTracker;

/// The counts of one context, as they are stored.
struct ContextCounters {
    /// More than 10 frames, some time, above 1 frame a second on average and a processor
    /// reading.
    bool Qualifies() const;
    /// Adds a qualifying source's counts and raises the maxima; name and device figures stay.
    void Merge(const ContextCounters& source);

    std::string _name;
    float _elapsedTime = 0;
    int32_t _totalFrameCount = 0;
    int32_t _verySlowFrameCount = 0;
    int32_t _slowFrameCount = 0;
    int32_t _regularFrameCount = 0;
    int32_t _fastFrameCount = 0;
    int32_t _coreNumber = 0;
    float _cpuUsage = 0;
    int32_t _lowCpuCount = 0;
    int32_t _mediumCpuCount = 0;
    int32_t _highCpuCount = 0;
    float _maxCpuUsage = 0;
    float _maxRamUsage = 0;
    float _ramUsage = 0;
    float _totalDeviceRam = 0;
    int32_t _cpuGatherCount = 0;
    int32_t _ramGatherCount = 0;
};

/// The frames and readings of one named context, such as a page of the interface.
class Context : public ContextCounters {
public:
    Context(std::string name, float totalDeviceRam, int32_t coreNumber);

    /// One frame of `dt` seconds, banded by its rate in single precision.
    void RegisterFrame(float dt);
    void AddCpuReading(float value);
    void AddRamReading(float megabytes);

    const std::string& Name() const { return _name; }

    engine::Signal<CPUUsage> OnCpuUsageUpdated;
    engine::Signal<float> OnRamUsageUpdated;
};

/// The stored contexts of a run, sent at the next start.
struct ContextPerformanceDto {
    std::vector<ContextCounters> perfContexts;
};

/// How often the tracker saves and reads the platform, from
/// "PellwickServices/Analytics/GamePerformanceTracker".
class GamePerformanceTrackerConfig : public engine::Object {
public:
    static const GamePerformanceTrackerConfig& Instance();

    int32_t saveEventsInterval = 60;  // seconds
    int32_t gatherInfoInterval = 2;   // seconds
};

/// The remote section "performance": which readings to take.
struct PerformanceSettingsDto {
    bool cpuUsage = true;
    bool ramUsage = true;
};

/// The tracker's per-frame component, on an object that survives scene loads.
class Updater : public engine::Behaviour {
public:
    void Bind(GamePerformanceTracker& tracker) { _tracker = &tracker; }
    void Update() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    engine::Ref<GamePerformanceTracker> _tracker;
    bool _skipNextFrame = false;
};

/// Measures how smoothly the game runs in each named context and reports it: every frame is
/// banded by its rate, the platform is read every few seconds, the aggregates are saved once a
/// minute, on pause and on quit, and sent as "game_performance" at the next start. A service of
/// the process; main thread.
class GamePerformanceTracker : public services::Service, public services::IServiceWithDependencies {
public:
    static constexpr const char* EVENT_NAME = "game_performance";
    static constexpr const char* DEFAULT_CONTEXT = "default_context";
    static constexpr const char* STORED_KEY = "game_performance_local";
    static constexpr const char* CACHE_SIZE_KEY = "context_cache_size";
    static constexpr const char* PERF_UI_DISPLAY_KEY = "game_perf_ui_display";

    GamePerformanceTracker();
    ~GamePerformanceTracker() override;

    std::vector<services::ServiceClass> GetDependencyClasses() override;
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;

    /// Ends the running context and starts a new one under this name.
    void SetNewContext(const std::string& name);
    float GetTotalDeviceRam();
    /// Stores the qualifying contexts and writes the store.
    void SaveEvent();
    /// Sends the contexts a previous run stored and deletes them.
    void SendEvent();
    void OnUpdate(float dt);
    void OnPause(bool paused);
    void OnQuit();

    engine::Signal<CPUUsage> OnCpuUsageUpdated;
    engine::Signal<float> OnRamUsageUpdated;

    const engine::OrderedMap<std::string, std::shared_ptr<Context>>& Cache() const {
        return _contextCache;
    }
    const std::shared_ptr<Context>& CurrentContext() const { return _currentContext; }

private:
    void RequestReadings(const std::shared_ptr<Context>& context);
    void AttachHandlers(Context& context);
    void DetachHandlers(Context& context);
    void OnContextCpu(CPUUsage usage);
    void OnContextRam(float megabytes);
    void DestroyUpdater();
    void SaveOnTheMinute();
    /// Puts the qualifying contexts in the store, without writing it; false before the start.
    bool StoreRecord();

    /// A reading of one kind on its way, and the context it is for. One at a time: a reading that
    /// has not come back after a while is given up and asked again.
    struct AskedReading {
        std::weak_ptr<Context> target;
        double askedAt = -1;
        bool IsPending(double now) const { return askedAt >= 0 && now - askedAt < 10; }
    };
    void TakeReading(AskedReading& asked, float value, bool cpu);

    engine::OrderedMap<std::string, std::shared_ptr<Context>> _contextCache;
    std::shared_ptr<Context> _currentContext;
    ISystemPerformanceController* _controller = nullptr;
    PerformanceSettingsDto _settings;
    engine::Ref<data::DataCacheLocal> _dataCache;
    engine::Ref<engine::SceneObject> _updaterObject;
    float _timeSinceLastSave = 0;
    float _timeSinceLastGather = 0;
    AskedReading _cpuReading;
    AskedReading _ramReading;
    std::shared_ptr<ContextPerformanceDto> _record;  // what the store holds, refilled each save
};

/// The tracker's package version; nothing reads it.
struct GamePerformanceTrackerVersion {
    static constexpr std::string_view Version = "1.6.0-preview-develop.2";
};

}  // namespace pellwick::analytics::performance

#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/object/object.h"
#include "engine/reflect/reflect.h"
#include "services/core/service.h"

namespace pellwick::ads {
struct AdResponse;
}

namespace pellwick::analytics::conversion_events {

/// A milestone reached at a threshold, with its partner event token per store.
struct ThresholdConversionEvent {
    std::string EventName;
    int32_t Threshold = 0;
    std::string iOSKey;
    std::string AndroidKey;
    std::string ChinaKey;

    const std::string& GetKey() const { return AndroidKey; }
};

/// A milestone of minutes played; its threshold counts minutes.
struct MinutePlayedConversionEvent : ThresholdConversionEvent {
    int64_t GetThresholdInSeconds() const { return int64_t(Threshold) * 60; }
};

/// A milestone the game fires by name.
struct CustomConversionEvent {
    std::string Name;
    std::string iOSKey;
    std::string AndroidKey;
    std::string ChinaKey;

    const std::string& GetKey() const { return AndroidKey; }
};

/// A family of milestones counted under one context.
struct CustomThresholdConversionEvents {
    std::string _context;
    std::vector<ThresholdConversionEvent> _events;

    const std::string& Context() const { return _context; }
    const std::vector<ThresholdConversionEvent>& Events() const { return _events; }
};

/// The milestones and their partner tokens ("PellwickServices/Analytics/ConversionEvents").
class ConversionEventsConfig : public engine::Object {
public:
    static ConversionEventsConfig* Instance();

    std::vector<ThresholdConversionEvent> LevelsReached;
    std::vector<ThresholdConversionEvent> DaysReached;
    /// In ascending order of threshold, as the asset keeps them.
    std::vector<MinutePlayedConversionEvent> MinutesReached;
    std::vector<ThresholdConversionEvent> RewardedVideosSeen;
    std::vector<ThresholdConversionEvent> InterstitialsSeen;
    std::vector<CustomConversionEvent> CustomEvents;
    std::vector<CustomThresholdConversionEvents> CustomThresholdEvents;

    /// The groups by context, made on first use; a later group of a context wins.
    const std::map<std::string, CustomThresholdConversionEvents>& CustomThresholdEventsMap();

private:
    REFLECT(ConversionEventsConfig);
    std::optional<std::map<std::string, CustomThresholdConversionEvents>> _customThresholdEventsMap;
};

/// Fires each configured milestone of the install once: days since install, minutes played,
/// rewarded ads and interstitials watched, levels, custom counters and events named by the
/// game. Each goes to the hub as a conversion event, for the attribution partner and the own
/// back end. The highest value handled per kind is kept in the local store.
class ConversionEventsService : public services::Service, public services::IServiceWithDependencies {
public:
    static constexpr const char* LEVEL_REACHED_KEY = "Adjust_levelReachedKey";
    static constexpr const char* DAY_REACHED_KEY = "Adjust_dayReachedKey";
    static constexpr const char* MINUTE_PLAYED_KEY = "Adjust_minutePlayedKey";
    static constexpr const char* REWARDED_SEEN_KEY = "Adjust_rewardedSeenKey";
    static constexpr const char* INTERSTITIAL_SEEN_KEY = "Adjust_interstitialSeenKey";
    static constexpr const char* CUSTOM_THRESHOLD_KEY_PREFIX = "ConversionEvents.";

    ConversionEventsService();
    ~ConversionEventsService() override;

    std::vector<services::ServiceClass> GetDependencyClasses() override;
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    /// Stops counting ads and ends the minutes loop.
    void ResetService() override;

    /// Fires the first custom event of exactly that name, when it has a token.
    void TriggerCustomByName(const std::string& eventName);
    void TriggerLevelReached(int32_t level);
    void TriggerCustomThresholdEvent(const std::string& context, int32_t value);
    void TriggerCustomerThresholdEvent(const std::string& context, int32_t value) {
        TriggerCustomThresholdEvent(context, value);
    }

    /// The minutes loop of the last start, for whoever wants to see it end (tests).
    const std::optional<engine::Task<void>>& MinutesLoop() const { return _minutesLoop; }

private:
    REFLECT(ConversionEventsService);
    template <class Event>
    void ApplyThreshold(int32_t value, const std::string& key, const std::vector<Event>& events,
                        const std::string& context);
    void Fire(const ThresholdConversionEvent& event, const std::string& context);
    void OnRewardedClosed(const std::string& location, const ads::AdResponse& response);
    void OnInterstitialClosed(const std::string& location, const ads::AdResponse& response);
    engine::Task<void> MinutesLoopTask(engine::CancellationToken token);
    void Unsubscribe();

    std::unique_ptr<engine::CancellationSource> _cancellationMinutesTokenSrc;
    ConversionEventsConfig* _config = nullptr;
    std::optional<engine::Task<void>> _minutesLoop;
    bool _subscribed = false;
};

struct Conversion_eventsVersion {
    static constexpr std::string_view Version = "3.3.0-preview-develop.2";
};

}  // namespace pellwick::analytics::conversion_events

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "gamedata/data_class_generator.h"

namespace game::gamedata {

/// One text of an event's notifications, with its priority and the hours after the event's
/// start at which it is due; ordered by those hours alone.
struct TextPriority {
    std::string Text;
    int32_t Priority = 0;
    float DurationH = 0;

    int32_t CompareTo(const TextPriority& other) const {
        return DurationH < other.DurationH ? -1 : DurationH > other.DurationH ? 1 : 0;
    }
};

/// The notification texts of one group, which the events naming the group share.
class EventNotification {
public:
    EventNotification(std::string id, std::string text, int32_t priority, float hours);
    /// Entry i from the i-th element of each list, sorted by hours; throws
    /// `std::invalid_argument` when the lists differ in length.
    EventNotification(std::string id, const std::vector<std::string>& texts,
                      const std::vector<int32_t>& priorities, const std::vector<float>& hours);
    /// Appends, without sorting.
    void AddTextPriority(std::string text, int32_t priority, float hours);
    const std::string& Id() const { return _id; }
    const std::vector<TextPriority>& TextPriorities() const { return _texts; }
    std::vector<TextPriority>& TextPriorities() { return _texts; }

private:
    std::string _id;
    std::vector<TextPriority> _texts;
};

/// Groups the EVENT_NOTIFS rows by group id, in row order.
class GameEventNotifDataGenerator : public DataClassGenerator {
public:
    void Initialize() override;

    const engine::OrderedMap<std::string, std::shared_ptr<EventNotification>>& EventNotifications()
        const {
        return _eventNotifications;
    }
    /// The group with its texts in the current language: each entry's text is the translation
    /// of the group id followed by its hours ("notif_event24"), or of its own term when that has
    /// none. A group is translated once, from its terms, however many events name it. Null for an
    /// unknown group.
    std::shared_ptr<EventNotification> GetTranslatedNotification(const std::string& groupId);

private:
    engine::OrderedMap<std::string, std::shared_ptr<EventNotification>> _eventNotifications;
    engine::OrderedMap<std::string, std::string> _translatedIn;
};

}  // namespace game::gamedata

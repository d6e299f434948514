/*
 * Groups notification rows by id and translates a group when it is asked for. Initialize builds
 * the groups from the table, while GetTranslatedNotification writes the translated texts into the
 * same shared objects and records the language used. It pairs entries with table rows by position,
 * so a group has to keep its row order.
 */
#include "events/game/game_event_notif_data_generator.h"

#include <stdexcept>

#include "engine/base/stable_sort.h"
#include "engine/text/number_format.h"
#include "engine/text/terms.h"
#include "gamedata/game_data_loader.h"

namespace game::gamedata {

REGISTER_DATA_GENERATOR(GameEventNotifDataGenerator, "GameEventNotifDataGenerator");

EventNotification::EventNotification(std::string id, std::string text, int32_t priority,
                                     float hours)
    : _id(std::move(id)) {
    AddTextPriority(std::move(text), priority, hours);
}

EventNotification::EventNotification(std::string id, const std::vector<std::string>& texts,
                                     const std::vector<int32_t>& priorities,
                                     const std::vector<float>& hours)
    : _id(std::move(id)) {
    // Checked before the loop, which indexes all three lists by the length of the first.
    if (texts.size() != priorities.size() || texts.size() != hours.size())
        throw std::invalid_argument("Texts, priorities and durationHs should have the same count");
    for (size_t i = 0; i < texts.size(); ++i) AddTextPriority(texts[i], priorities[i], hours[i]);
    // Stable, so equal hours keep their list order: 24, 2, 24 becomes 2, 24, 24 with the first 24
    // still ahead.
    engine::StableSort(
        _texts, [](const TextPriority& a, const TextPriority& b) { return a.CompareTo(b) < 0; });
}

void EventNotification::AddTextPriority(std::string text, int32_t priority, float hours) {
    _texts.push_back(TextPriority{std::move(text), priority, hours});
}

void GameEventNotifDataGenerator::Initialize() {
    // Both maps are emptied together: a leftover language mark would make a rebuilt group pass for
    // translated while it still holds raw terms.
    _eventNotifications.clear();
    _translatedIn.clear();
    const auto data = GameDataLoader::GetGameData();
    if (!data) return;
    for (const auto& row : data->GameEventNotifConfig().EventNotifs()) {
        if (const auto group = _eventNotifications.find(row.ID);
            group != _eventNotifications.end()) {
            group->second->AddTextPriority(row.TEXT, row.PRIO, row.DURATION_H);
            continue;
        }
        _eventNotifications[row.ID] =
            std::make_shared<EventNotification>(row.ID, row.TEXT, row.PRIO, row.DURATION_H);
    }
}

std::shared_ptr<EventNotification> GameEventNotifDataGenerator::GetTranslatedNotification(
    const std::string& groupId) {
    const auto found = _eventNotifications.find(groupId);
    if (groupId.empty() || found == _eventNotifications.end()) return nullptr;
    const std::string& language = engine::Terms::Language();
    if (const auto done = _translatedIn.find(groupId);
        done != _translatedIn.end() && done->second == language)
        return found->second;
    // The terms come from the table each time: a text translated once is no term to look up.
    const auto data = GameDataLoader::GetGameData();
    // Counts the rows of this group alone. With rows A, B, A, the entries 0 and 1 of A take the
    // first and third row.
    size_t entry = 0;
    for (const auto& row : data->GameEventNotifConfig().EventNotifs()) {
        if (row.ID != groupId) continue;
        auto& text = found->second->TextPriorities().at(entry++);
        std::string translated = engine::Terms::Get(groupId + engine::ShortestText(row.DURATION_H));
        text.Text = translated.empty() ? engine::Terms::Get(row.TEXT) : std::move(translated);
    }
    // Marked once every entry is done; a change of language makes the marks differ and the texts
    // are looked up again.
    _translatedIn[groupId] = language;
    return found->second;
}

}  // namespace game::gamedata

/*
 * Puts the prefabs that entry assets name into the slots of a screen. Awake calls Fill, which
 * gathers the slots under the host by name, takes the host's sorted entries from EntriesOf,
 * instantiates what is missing and then switches each gathered slot on or off by its child count.
 * Mistakes in the entries are logged and skipped, so that one bad asset does not empty the screen.
 * ReadAheadAsync can run beforehand to parse the prefab files.
 */
#include "ui/flow/slots/layout_slot.h"

#include <map>
#include <set>

#include <fmt/format.h>

#include "engine/assets/addressables.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/parsed_files.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace game::uiflow {

namespace {

// The path shown in error messages, so that they point to the asset to correct.
std::string EntryPath(const SlotEntry& entry) {
    return fmt::format("{}/{}", SlotHost::ENTRIES_FOLDER, entry.Name());
}

}  // namespace

std::vector<SlotEntry*> SlotHost::EntriesOf(std::string_view host) {
    std::vector<SlotEntry*> entries;
    for (engine::Object* object :
         engine::Resources::LoadAll(ENTRIES_FOLDER, engine::TypeOf<SlotEntry>())) {
        auto* entry = dynamic_cast<SlotEntry*>(object);
        if (entry && entry->host == host) entries.push_back(entry);
    }
    // The sort decides the order of the children, since Fill instantiates in this order: entries
    // at 20, 10 and 30 of one slot are made as 10, 20, 30. Being stable, it leaves equal places in
    // the order LoadAll gave.
    engine::StableSort(entries, [](const SlotEntry* a, const SlotEntry* b) {
        if (a->slot != b->slot) return a->slot < b->slot;
        return a->order < b->order;
    });
    return entries;
}

engine::Task<void> SlotHost::ReadAheadAsync() {
    std::vector<engine::Task<std::vector<engine::ParsedFile>>> reading;
    for (engine::Object* object :
         engine::Resources::LoadAll(ENTRIES_FOLDER, engine::TypeOf<SlotEntry>())) {
        const auto* entry = dynamic_cast<const SlotEntry*>(object);
        if (!entry) continue;
        // An address without a file is passed over here; Fill meets it again when it instantiates.
        if (const auto file = engine::AssetDatabase::FileOf(entry->prefab))
            reading.push_back(engine::ParsedFiles::ReadWithNamedAsync(*file));
    }
    for (const auto& read : reading) {
        // Caught one by one, so that a file that fails does not end the wait for the others.
        try {
            co_await read;
        } catch (const std::exception&) {
        }
    }
}

void SlotHost::Awake() { Fill(); }

void SlotHost::Fill() {
    std::map<std::string, LayoutSlot*, std::less<>> slots;
    // The first slot of a name is kept. A second one is reported and gets neither entries nor a
    // change of its active state.
    for (LayoutSlot* slot : GetSceneObject().GetComponentsInChildren<LayoutSlot>(true)) {
        if (!slots.emplace(slot->SlotName(), slot).second)
            engine::Log::Error(fmt::format("{} has two slots named \"{}\"", host, slot->SlotName()),
                               "SlotHost");
    }
    const std::vector<SlotEntry*> entries = EntriesOf(host);
    std::map<std::pair<std::string, int>, const SlotEntry*> byOrder;
    std::set<std::pair<std::string, std::string>> prefabs;
    for (const SlotEntry* entry : entries) {
        const auto found = slots.find(entry->slot);
        if (found == slots.end()) {
            engine::Log::Error(fmt::format("{} names the slot \"{}\", which {} does not have",
                                           EntryPath(*entry), entry->slot, host),
                               "SlotHost");
            continue;
        }
        // Sharing a place is reported, yet the entry is still placed. The map keeps the first
        // holder, so a third entry at place 20 is reported against the first, not the second.
        if (const auto [at, fresh] = byOrder.emplace(std::pair(entry->slot, entry->order), entry);
            !fresh) {
            engine::Log::Error(fmt::format("{} and {} both take place {} of the slot \"{}\"",
                                           EntryPath(*at->second), EntryPath(*entry),
                                           entry->order, entry->slot),
                               "SlotHost");
        }
        // Keyed by slot and prefab together: one prefab may go into two slots, but into the same
        // slot once.
        if (!prefabs.emplace(entry->slot, entry->prefab).second) {
            engine::Log::Error(fmt::format("{} puts {} into the slot \"{}\" a second time",
                                           EntryPath(*entry), entry->prefab, entry->slot),
                               "SlotHost");
            continue;
        }
        engine::SceneObject& slotObject = found->second->GetSceneObject();
        // A child bearing the entry's name counts as already placed, which makes a repeated Fill
        // harmless. It relies on the SetName below.
        if (slotObject.Find(entry->Name())) continue;
        try {
            engine::SceneObject& made =
                engine::Addressables::Instantiate(entry->prefab, &slotObject.GetTransform());
            made.SetName(entry->Name());
        } catch (const std::exception& error) {
            engine::Log::Error(fmt::format("{}: {}", EntryPath(*entry), error.what()), "SlotHost");
        }
    }
    // Runs after the placing, so it also hides a slot whose prefabs all failed and shows one that
    // had children from before.
    for (const auto& [name, slot] : slots) {
        engine::SceneObject& object = slot->GetSceneObject();
        object.SetActive(object.GetTransform().ChildCount() > 0);
    }
}

REGISTER_TYPE(LayoutSlot, engine::Behaviour) {
    type.FullName("Game.Uiflow.LayoutSlot");
    type.Field("slot", &LayoutSlot::slot);
}

REGISTER_TYPE(SlotEntry, engine::Object) {
    type.FullName("Game.Uiflow.SlotEntry");
    type.Field("host", &SlotEntry::host);
    type.Field("slot", &SlotEntry::slot);
    type.Field("prefab", &SlotEntry::prefab);
    // Without an order in the asset the entry keeps 0.
    type.Field("order", &SlotEntry::order, engine::Optional);
}

REGISTER_TYPE(SlotHost, engine::Behaviour) {
    type.FullName("Game.Uiflow.SlotHost");
    type.Field("host", &SlotHost::host);
}

}  // namespace game::uiflow

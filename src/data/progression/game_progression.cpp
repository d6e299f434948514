/*
 * Holds the player's progress as a set of records and moves it between memory and the data cache.
 * Loading resets each record, reads its JSON text and, when the stored application version differs
 * from the running one, lets it migrate. Changes set a dirty mark, and saving writes the marked,
 * unlocked records and clears the mark by serialising them. The token inventory is one such
 * record: it works on a dictionary and turns it into a plain list only for the saved text.
 * Everything a record loads or saves passes through the set's pointer to the cache, which has to
 * outlive its use here.
 */
#include "data/progression/game_progression.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "data/cloud/data_cache.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "extensions/tasks/tasks_extensions.h"
#include "services/app_id/application_id.h"
#include "services/logging/zem_log.h"

namespace pellwick::data::progression {

namespace {

// Stands in when the cache holds no version, so a first start counts as a version change and takes
// the migrating path unless the application itself is at 0.0.0.
constexpr const char* kDefaultVersion = "0.0.0";

// Falls back to the static version while the settings asset is missing, so loading still has a
// version to compare with.
std::string ApplicationVersion() {
    const app_id::ApplicationIdSettings* settings = app_id::ApplicationIdSettings::Instance();
    return settings ? settings->Version() : app_id::ApplicationIdStatic::Version();
}

// Calls the listeners in the order they were registered. A std::exception from one is logged and
// the next is still called, so a failing listener can't stop the others or reach the code that
// changed the count.
template <class C, class... Args>
void CallEach(const std::vector<C>& listeners, Args... args) {
    // A copy: a listener may register or unregister while it is called.
    const std::vector<C> calling = listeners;
    for (const C& callback : calling) {
        try {
            callback(args...);
        } catch (const std::exception& error) {
            logging::ZemLog::Exception("UserInventoryProgression", error);
        }
    }
}

}  // namespace

// ---- A progression ---------------------------------------------------------------------------

std::string AGameProgression::GetSerializedData() {
    dirty = false;
    // The cast to void yields the address of the whole concrete object, not of this base part. It
    // has to match GetType(), which describes the concrete class, or the fields would be read from
    // the wrong place. LoadData does the same for writing.
    return engine::WriteRecord(dynamic_cast<const void*>(this), GetType()).Write();
}

void AGameProgression::LoadData(const std::string& text) {
    engine::ReadJsonText(text, GetType(), dynamic_cast<void*>(this),
                         engine::JsonReadOptions{SaveName()});
}

// Sets the mark directly, as Save() would leave it clear while the lock is still on.
void AGameProgression::UnlockSaves() {
    dirty = true;
    savesLocked = false;
}

// The reset comes first, so nothing of the former state survives where the text is silent. Only an
// empty text marks the record and lifts its lock; after any other text, "{}" included, both flags
// stay as they were.
void AGameProgression::Load(const std::string& text) {
    ResetData();
    if (text.empty()) {
        dirty = true;
        savesLocked = false;
        return;
    }
    LoadData(text);
}

// Migrate runs after the fields are filled and gets the stored text as well, so it can look up
// values that the present fields no longer take in.
void AGameProgression::LoadAndMigrate(const std::string& text) {
    Load(text);
    Migrate(text);
}

// Lifts the lock too, so that the save following in GameProgression::Reset doesn't skip the
// record.
void AGameProgression::Reset() {
    ResetData();
    dirty = true;
    savesLocked = false;
}

// ---- Token inventory -------------------------------------------------------------------------

std::string UserInventoryProgression::GetSerializedData() {
    // Only the list is a registered field, while the counts change in the dictionary. Without this
    // rebuild the text would hold the list of the last load or save.
    items.clear();
    for (const auto& [resourceId, count] : _itemsDict) items.push_back({resourceId, count});
    return AGameProgression::GetSerializedData();
}

void UserInventoryProgression::LoadData(const std::string& text) {
    AGameProgression::LoadData(text);
    _itemsDict.clear();
    for (const ResourceItem& item : items) {
        // emplace doesn't replace an entry that is already there, so its false result reveals an
        // id listed twice.
        if (!_itemsDict.emplace(item.resourceId, item.quantity).second) {
            throw std::invalid_argument("The saved " + SaveName() + " holds the resource " +
                                        item.resourceId + " twice");
        }
    }
    RemoveCallbacks();
}

void UserInventoryProgression::ResetData() {
    items.clear();
    _itemsDict.clear();
    RemoveCallbacks();
}

void UserInventoryProgression::RemoveCallbacks() {
    _itemChangedCallbacks.clear();
    _anyItemChangedCallbacks.clear();
}

bool UserInventoryProgression::HasToken(const std::string& resourceId) const {
    return _itemsDict.contains(resourceId);
}

// Gives 0 both for an unknown id and for a count of 0; HasToken tells the two apart.
int32_t UserInventoryProgression::GetTokenCount(const std::string& resourceId) const {
    const auto found = _itemsDict.find(resourceId);
    return found == _itemsDict.end() ? 0 : found->second;
}

// With a count of 3 and an amount of -5 the sum is -2, so 0 is stored and the listeners are told
// -5. A sum past 2147483647 wraps to a negative number and is stored as 0 as well.
void UserInventoryProgression::AddToken(const std::string& resourceId, int32_t amount) {
    // An unknown id gets an entry of 0 first, so even a removal makes HasToken true for it.
    auto found = _itemsDict.try_emplace(resourceId, 0).first;
    // 32-bit wrap-around, as every quantity of the game.
    const int32_t count = int32_t(uint32_t(found->second) + uint32_t(amount));
    found.value() = count < 1 ? 0 : count;
    // Stored and marked before the listeners run, so one that reads the count sees the new one.
    Save();
    CallEach(_anyItemChangedCallbacks, resourceId, amount);
    // Looked up only after the general listeners ran, since they may have changed this map by
    // registering or unregistering.
    if (const auto listeners = _itemChangedCallbacks.find(resourceId);
        listeners != _itemChangedCallbacks.end()) {
        CallEach(listeners->second, amount);
    }
}

void UserInventoryProgression::RemoveToken(const std::string& resourceId, int32_t amount) {
    // Negated as unsigned, because negating the lowest 32-bit value as signed would overflow: 5
    // becomes -5, and the lowest value stays itself.
    AddToken(resourceId, int32_t(0u - uint32_t(amount)));
}

void UserInventoryProgression::RegisterToItemChange(const std::string& resourceId,
                                                    ItemChanged callback) {
    _itemChangedCallbacks[resourceId].push_back(std::move(callback));
}

void UserInventoryProgression::UnRegisterToItemChange(const std::string& resourceId,
                                                      const ItemChanged& callback) {
    auto found = _itemChangedCallbacks.find(resourceId);
    if (found == _itemChangedCallbacks.end()) return;
    auto& list = found.value();
    // Removes the first equal entry only, so a listener registered twice is still called once
    // afterwards.
    if (const auto at = std::find(list.begin(), list.end(), callback); at != list.end())
        list.erase(at);
}

void UserInventoryProgression::RegisterToAnyItemChange(AnyItemChanged callback) {
    if (std::find(_anyItemChangedCallbacks.begin(), _anyItemChangedCallbacks.end(), callback) ==
        _anyItemChangedCallbacks.end()) {
        _anyItemChangedCallbacks.push_back(std::move(callback));
    }
}

void UserInventoryProgression::UnRegisterToAnyItemChange(const AnyItemChanged& callback) {
    const auto at =
        std::find(_anyItemChangedCallbacks.begin(), _anyItemChangedCallbacks.end(), callback);
    if (at != _anyItemChangedCallbacks.end()) _anyItemChangedCallbacks.erase(at);
}

// ---- The set ---------------------------------------------------------------------------------

GameProgression::GameProgression(const std::vector<AGameProgression*>& progressions,
                                 DataCache* dataCache)
    : _dataCache(dataCache) {
    for (AGameProgression* progression : progressions) Add(progression);
}

void GameProgression::Add(AGameProgression* progression) {
    // Takes the class of the object itself, not of the pointer, so the pointer must not be null
    // and Get finds a record only by its exact class, never by a base.
    const std::type_index type(typeid(*progression));
    if (!_progressions.emplace(type, progression).second) {
        throw std::invalid_argument("A second progression of the class " +
                                    progression->GetType().FullName() + " was given");
    }
    // Reached only when the class was new, which keeps the map and the list holding the same
    // records. The list gives loading and saving their fixed order.
    _progressionsList.emplace_back(progression);
}

AGameProgression& GameProgression::Get(std::type_index type) const {
    const auto found = _progressions.find(type);
    if (found == _progressions.end())
        throw std::out_of_range(std::string("No progression of the class ") + type.name());
    return *found->second;
}

void GameProgression::Load() {
    _version =
        _dataCache->GetStringFromFile(VERSION_KEY, kDefaultVersion).value_or(kDefaultVersion);
    const std::string applicationVersion = ApplicationVersion();
    for (const engine::Ref<AGameProgression>& progression : _progressionsList) {
        const std::string text =
            _dataCache->GetStringFromFile(progression->SaveName(), "{}").value_or("{}");
        // Any difference counts, a lower version as much as a higher one: stored 1.2.0 and running
        // 1.1.0 also migrates.
        if (_version != applicationVersion) {
            progression->LoadAndMigrate(text);
        } else {
            progression->Load(text);
        }
    }
    // Set only once every record has loaded. If one throws, the old version stays stored and the
    // next load migrates again.
    _version = applicationVersion;
    _dataCache->SetStringInFile(VERSION_KEY, _version, false, false);
}

void GameProgression::Write(AGameProgression& progression) {
    _dataCache->SetStringInFile(progression.SaveName(), progression.GetSerializedData(), false,
                                false);
}

void GameProgression::SaveDirtyProgressions() {
    for (const engine::Ref<AGameProgression>& progression : _progressionsList) {
        // Write serialises the record, which clears its mark, so an unchanged record is not
        // written again on the next call.
        if (!progression->IsLocked() && progression->IsDirty()) Write(*progression);
    }
}

void GameProgression::SaveProgressions() {
    for (const engine::Ref<AGameProgression>& progression : _progressionsList) {
        if (!progression->IsLocked()) Write(*progression);
    }
    // The task is handed over rather than awaited, so this returns without waiting for the upload
    // to end.
    extensions::TasksExtensions::HandleBackgroundException(_dataCache->SaveAndUpload());
}

void GameProgression::LockSaves() {
    // Has to come before the locking, since a locked record is skipped and its latest changes
    // would not reach the cache.
    SaveDirtyProgressions();
    for (const engine::Ref<AGameProgression>& progression : _progressionsList)
        progression->LockSaves();
}

void GameProgression::UnlockSaves() {
    for (const engine::Ref<AGameProgression>& progression : _progressionsList)
        progression->UnlockSaves();
    // Every record was just marked by its unlocking, so this writes all of them, changed or not.
    SaveDirtyProgressions();
}

void GameProgression::Reset() {
    for (const engine::Ref<AGameProgression>& progression : _progressionsList) progression->Reset();
    SaveProgressions();
}

std::string GameProgression::GeneratePlayerSnapshot() {
    // Serialising below clears the marks, so changes are written first or later saves would miss
    // them. A locked record isn't written here, but UnlockSaves marks it again.
    SaveDirtyProgressions();
    engine::JsonValue snapshot = engine::JsonValue::MakeObject();
    snapshot.Set(VERSION_KEY, _version);
    for (const engine::Ref<AGameProgression>& progression : _progressionsList) {
        snapshot.Set(progression->SaveName(), progression->GetSerializedData());
    }
    return snapshot.Write();
}

void GameProgression::LoadFromPlayerSnapshot(const std::string& snapshot) {
    // Read whole before anything is replaced: a damaged snapshot changes nothing.
    const engine::JsonValue document = engine::JsonValue::Parse(snapshot, "the player snapshot");
    if (!document.IsObject()) throw engine::JsonError("the player snapshot is not a JSON object");
    for (const auto& [key, value] : document.Members()) {
        _dataCache->DeleteKey(key, false, false);
        // A member that is a string is stored as its text, and any other as its JSON: {"items":[]}
        // is stored as that very text. The version is a member like the rest, so the next Load
        // compares the snapshot's version with the application's.
        _dataCache->SetStringInFile(key, value.IsString() ? value.Text() : value.Write(), false,
                                    false);
    }
    extensions::TasksExtensions::HandleBackgroundException(_dataCache->SaveAndUpload());
}

// Only lets go of the records; GameProgressionService destroys them itself afterwards.
void GameProgression::Dispose() {
    _progressions.clear();
    _progressionsList.clear();
}

REGISTER_TYPE(AGameProgression, engine::Object) { type.FullName("Pellwick.Data.AGameProgression"); }

// These names are the keys in the saved text, so renaming one changes what stored inventories are
// read by.
REGISTER_TYPE(ResourceItem) {
    type.FullName("Pellwick.Data.ResourceItem")
        .Field("resourceId", &ResourceItem::resourceId)
        .Field("quantity", &ResourceItem::quantity);
}

REGISTER_TYPE(UserInventoryProgression, AGameProgression) {
    type.FullName("Pellwick.Data.UserInventoryProgression")
        .Field("items", &UserInventoryProgression::items);
}

}  // namespace pellwick::data::progression

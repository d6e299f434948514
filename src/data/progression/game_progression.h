#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/object/callback.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace pellwick::data {
class DataCache;
}

namespace pellwick::data::progression {

/// A record of the player's progress that resets, saves, loads and migrates itself. It is saved
/// as the JSON of its registered fields under `SaveName`; `dirty` and `savesLocked` are never
/// saved.
class AGameProgression : public engine::Object {
public:
    /// The data-cache key of this progression.
    virtual std::string SaveName() const = 0;
    /// Brings a text saved by an earlier application version up to date; nothing by default.
    virtual void Migrate(const std::string& storedText) {}
    /// The saved text; clears the change mark.
    virtual std::string GetSerializedData();
    /// Overwrites the saved fields from a text; throws engine::JsonError for a malformed one.
    virtual void LoadData(const std::string& text);
    /// Back to the empty state.
    virtual void ResetData() = 0;

    bool IsDirty() const { return dirty; }
    bool IsLocked() const { return savesLocked; }
    void LockSaves() { savesLocked = true; }
    /// Unlocks and marks a change, so that what changed while locked is saved.
    void UnlockSaves();
    /// Marks a change, unless saving is locked.
    void Save() { dirty = !savesLocked; }
    /// Resets, then loads a text; an empty text leaves the reset state, marked and unlocked.
    void Load(const std::string& text);
    void LoadAndMigrate(const std::string& text);
    /// Resets, marked and unlocked.
    void Reset();

protected:
    AGameProgression() = default;

    bool dirty = false;
    bool savesLocked = false;
};

/// One token count of `UserInventoryProgression`.
struct ResourceItem {
    std::string resourceId;
    int32_t quantity = 0;
};

/// A count of tokens per resource id, never below zero, with change listeners. Listeners are
/// dropped by every load and reset, so they register again after one.
class UserInventoryProgression : public AGameProgression {
public:
    using ItemChanged = engine::Callback<void(int32_t amount)>;
    using AnyItemChanged = engine::Callback<void(const std::string& resourceId, int32_t amount)>;

    std::string SaveName() const override { return "inventory"; }
    std::string GetSerializedData() override;
    /// Throws std::invalid_argument naming a resource id that the text holds twice.
    void LoadData(const std::string& text) override;
    void ResetData() override;

    /// Whether the id has a count, also one of 0.
    bool HasToken(const std::string& resourceId) const;
    int32_t GetTokenCount(const std::string& resourceId) const;
    /// Adds to the count, which stays at 0 when it would fall below 1, and tells the listeners
    /// the amount asked for, not the change applied.
    void AddToken(const std::string& resourceId, int32_t amount);
    void RemoveToken(const std::string& resourceId, int32_t amount);

    /// Appends the listener; one added twice is called twice.
    void RegisterToItemChange(const std::string& resourceId, ItemChanged callback);
    void UnRegisterToItemChange(const std::string& resourceId, const ItemChanged& callback);
    /// Adds the listener unless it is already there.
    void RegisterToAnyItemChange(AnyItemChanged callback);
    void UnRegisterToAnyItemChange(const AnyItemChanged& callback);

private:
    REFLECT(UserInventoryProgression);

    void RemoveCallbacks();

    std::vector<ResourceItem> items;
    engine::OrderedMap<std::string, int32_t> _itemsDict;
    engine::OrderedMap<std::string, std::vector<ItemChanged>> _itemChangedCallbacks;
    std::vector<AnyItemChanged> _anyItemChangedCallbacks;
};

/// The set of progressions, each stored as one text in the data cache's file texts under its
/// save name, with the application version they were last loaded by. Main thread.
class GameProgression {
public:
    GameProgression(const std::vector<AGameProgression*>& progressions, DataCache* dataCache);

    /// Enters a progression under its concrete class; throws std::invalid_argument for a second
    /// one of the same class.
    void Add(AGameProgression* progression);
    /// The progression of exactly class T; throws std::out_of_range for one never added.
    template <class T>
    T& Get() const {
        return static_cast<T&>(Get(std::type_index(typeid(T))));
    }
    AGameProgression& Get(std::type_index type) const;
    const std::vector<engine::Ref<AGameProgression>>& Progressions() const {
        return _progressionsList;
    }
    const std::string& Version() const { return _version; }

    /// Loads every progression, migrating each when the application version changed.
    void Load();
    /// Writes the progressions that are changed and unlocked.
    void SaveDirtyProgressions();
    /// Writes every unlocked progression, then saves and uploads the data cache.
    void SaveProgressions();
    void LockSaves();
    void UnlockSaves();
    /// Resets every progression and saves them all.
    void Reset();
    /// {"version": ..., "<save name>": "<saved text>", ...}.
    std::string GeneratePlayerSnapshot();
    /// Replaces the stored texts with the snapshot's, leaving the progressions in memory as
    /// they are. Throws engine::JsonError, and stores nothing, for a malformed snapshot.
    void LoadFromPlayerSnapshot(const std::string& snapshot);
    void Dispose();

    static constexpr const char* VERSION_KEY = "version";

private:
    void Write(AGameProgression& progression);

    std::unordered_map<std::type_index, engine::Ref<AGameProgression>> _progressions;
    std::vector<engine::Ref<AGameProgression>> _progressionsList;
    DataCache* _dataCache;
    std::string _version;
};

}  // namespace pellwick::data::progression

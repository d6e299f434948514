#pragma once

#include <memory>
#include <string>

#include "core/data/game_services.h"
#include "engine/reflect/reflect.h"
#include "services/logging/zem_log.h"

namespace game {

/// The base of a feature's record that is stored whole under one key of the data cache and
/// synchronised online. `Record` is the concrete record, whose registered fields are what is
/// stored; records are shared (`std::make_shared`), since the data cache keeps the record
/// itself as its cached object. Main thread only.
template <class Record>
class SaveObject : public std::enable_shared_from_this<Record> {
public:
    /// The data-cache key of the whole record; stored with it.
    std::string objectKey;

    explicit SaveObject(std::string key = {}) : objectKey(std::move(key)) {}
    /// For the record's registration: type.Field("objectKey", Record::KeyField()).
    static std::string Record::* KeyField() { return &SaveObject::objectKey; }
    virtual ~SaveObject() = default;

    pellwick::data::DataCache* dataCache() const { return GameServices::DataCache(); }
    bool HasKeyInDataCache() const {
        pellwick::data::DataCache* cache = dataCache();
        return cache && cache->HasDataKey(objectKey);
    }

protected:
    /// Writes `value` into `field`, equal or not, then stores the whole record under
    /// `objectKey`, unwrapped, marked to be saved online, without an immediate write.
    template <class T>
    void SetAndSave(T& field, T value);
};

template <class Record>
template <class T>
void SaveObject<Record>::SetAndSave(T& field, T value) {
    field = std::move(value);
    pellwick::data::DataCache* cache = dataCache();
    if (!cache) {
        // Nothing can keep the change: say so rather than let it vanish unnoticed.
        pellwick::logging::ZemLog::Error("SaveObject",
                                         "no data cache to store \"" + objectKey + "\" in");
        return;
    }
    cache->SetObject<Record>(objectKey, this->shared_from_this(), true, false, false);
}

}  // namespace game

/*
 * Writes fixed sample values through the progress store and logs what a read returns, one round
 * trip per method. The methods are registered by name with the reflection registry and share no
 * state. Each gets its service through one lookup that throws when the service is absent, so a
 * test then ends before it logs anything.
 */
#include "core/visual/data_cache_local_tester.h"

#include <memory>
#include <stdexcept>
#include <type_traits>

#include "core/data/game_services.h"
#include "data/cloud/data_cache.h"
#include "data/data_cache_local.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/format.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"

namespace game {
namespace {

using pellwick::data::DataCache;
using pellwick::data::DataCacheLocal;

// The service is chosen at compile time: DataCache has its own branch and any other T is answered
// from the device-only store.
template <class T>
T& Store() {
    T* store = nullptr;
    if constexpr (std::is_same_v<T, DataCache>) {
        store = GameServices::DataCache();
    } else {
        store = GameServices::DataCacheLocal();
    }
    // Turns a missing service into an exception naming the type, so callers can use the reference
    // without a null check.
    if (!store) throw std::runtime_error("DataCacheLocalTester: no " + engine::TypeOf<T>().Name());
    return *store;
}

}  // namespace

void DataCacheLocalTester::TestDictionary() {
    auto written = std::make_shared<DataCache::Dictionary<std::string, int>>();
    for (const int i : {1, 2, 3}) (*written)[std::to_string(i)] = i;
    Store<DataCache>().SetDictionary<std::string, int>("TEST_DICTIONARY", written, false);
    const auto read = Store<DataCache>().GetDictionary<std::string, int>("TEST_DICTIONARY");
    // A null result is logged as 0 entries, so a dictionary that was not found and an empty one
    // look alike here; a full round trip logs 3.
    pellwick::logging::ZemLog::Info(
        engine::Format("[TestDictionary] {0} entries read back", read ? int(read->size()) : 0),
        this);
}

void DataCacheLocalTester::TestLong() {
    // The number needs more than 32 bits (4294967295 is the unsigned limit), so a value cut short
    // on the way would show in the log.
    Store<DataCache>().SetLong("TEST_LONG", 45755452222222, false);
    const int64_t read = Store<DataCacheLocal>().GetLong("TEST_LONG");
    pellwick::logging::ZemLog::Info(engine::Format("[TestLong] read back {0}", read), this);
}

void DataCacheLocalTester::TestObject() {
    Store<DataCache>().SetObject<TestClass>("TEST_OBJECT", std::make_shared<TestClass>("a", 2),
                                            false, true);
    const auto read = Store<DataCache>().GetObject<TestClass>("TEST_OBJECT");
    // The fields are read only when an object came back; a null result gets its own message.
    pellwick::logging::ZemLog::Info(
        read ? engine::Format("[TestObject] read back {0} {1}", read->a, read->b)
             : std::string("[TestObject] nothing read back"),
        this);
}

REGISTER_TYPE(TestClass) {
    type.Field("a", &TestClass::a);
    type.Field("b", &TestClass::b);
}

REGISTER_TYPE(DataCacheLocalTester, engine::Behaviour) {
    type.Method("TestDictionary", &DataCacheLocalTester::TestDictionary);
    type.Method("TestLong", &DataCacheLocalTester::TestLong);
    type.Method("TestObject", &DataCacheLocalTester::TestObject);
}

}  // namespace game

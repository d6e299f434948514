#pragma once

#include <cstdint>
#include <string>

#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace game {

/// The record the store tester writes whole.
struct TestClass {
    TestClass() = default;
    TestClass(std::string a, int32_t b) : a(std::move(a)), b(b) {}

    std::string a;
    int32_t b = 0;
};

/// Debug buttons that write a value of each stored form to the progress store, without
/// marking it for upload, and read it back into the log.
class DataCacheLocalTester : public engine::Behaviour {
public:
    /// "TEST_DICTIONARY": "1" -> 1, "2" -> 2, "3" -> 3.
    void TestDictionary();
    /// Writes 45755452222222 under "TEST_LONG" and reads it back from the device-only store.
    void TestLong();
    /// "TEST_OBJECT": a TestClass ("a", 2) in the wrapped form.
    void TestObject();

private:
    REFLECT(DataCacheLocalTester);
};

}  // namespace game

#include "engine/reflect/json.h"
#include "services/authoring/device_hardware_detector.h"
#include "services/json/serializable_json_node.h"
#include "services/pooling/generic_pool.h"
#include "services/pooling/poolable_component_pool.h"
#include "services/reflection/type_reflection.h"
#include "test_services.h"

namespace pellwick::services::testing {

namespace {

using device::DeviceHardwareDetector;
using json::SerializableJSONNode;

TEST(DeviceHardwareDetector, AScreenAbove6Point5InchesIsATablet) {
    using Type = DeviceHardwareDetector::DEVICE_TYPE;
    const struct {
        float width, height, dpi;
        Type type;
    } cases[] = {
        {1080, 2340, 400, Type::PHONE},
        {1600, 2560, 320, Type::TABLET},
        {390, 0, 60, Type::PHONE},  // exactly 6.5
        {1080, 2340, 0, Type::TABLET},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceHardwareDetector::TypeOfScreen(c.width, c.height, c.dpi), c.type) << c.dpi;
    const Type first = DeviceHardwareDetector::GetDeviceType();
    EXPECT_NE(first, Type::UNKNOWN);
    EXPECT_EQ(DeviceHardwareDetector::GetDeviceType(), first);
}

TEST(SerializableJSONNode, AStoredTextBecomesTheTreeItStandsFor) {
    using J = engine::JsonValue;
    const std::pair<std::optional<std::string>, J> cases[] = {
        {"42", J(42.0)},       {"4.5e3", J(4500.0)},    {"TRUE", J(true)},
        {"hello", J("hello")}, {"{}", J::MakeObject()}, {" {}", J(" {}")},
        {"\"q\"", J("\"q\"")}, {std::nullopt, J()},     {" -7 ", J(-7.0)},
    };
    for (const auto& [text, tree] : cases) {
        EXPECT_EQ(SerializableJSONNode::FromText(text).ToJSONNode(), tree)
            << text.value_or("(none)");
    }
    EXPECT_TRUE(SerializableJSONNode::FromText(std::nullopt).IsNull());
    EXPECT_TRUE(SerializableJSONNode::FromText("{broken").IsNull());
}

TEST(SerializableJSONNode, ReadingTheStoredTextRebuildsTheTree) {
    using J = engine::JsonValue;
    SerializableJSONNode node;
    engine::ReadValue(J::Parse(R"({"_json": "[1, 2]"})"), engine::TypeOf<SerializableJSONNode>(),
                      &node);
    ASSERT_TRUE(node.ToJSONNode().IsArray());
    EXPECT_EQ(node.ToJSONNode().Size(), 2u);
    EXPECT_EQ(node.ToJSONNode()[1].AsDouble(), 2.0);

    const SerializableJSONNode wrapped = SerializableJSONNode::FromJSONNode(J::Parse(R"({"a":1})"));
    EXPECT_EQ(wrapped.ToString(), R"({"a":1})");
}

TEST(GenericPool, AReturnedItemComesBackClearedAndNullIsIgnored) {
    pooling::GenericPool<std::string> pool([](std::string& text) { text.clear(); });
    auto item = pool.GetOne();
    *item = "used";
    std::string* address = item.get();
    pool.ReturnOne(std::move(item));
    pool.ReturnOne(nullptr);
    EXPECT_EQ(pool.IdleCount(), 1u);
    auto again = pool.GetOne();
    EXPECT_EQ(again.get(), address);
    EXPECT_EQ(*again, "");

    pooling::ListPool<int> lists(64, 4);
    const std::vector<int> three{1, 2, 3};
    EXPECT_EQ(*lists.GetCopyOf(&three), three);
    auto empty = lists.GetCopyOf(nullptr);
    EXPECT_TRUE(empty->empty());
    EXPECT_GE(empty->capacity(), 64u);

    pooling::DictPool<std::string, int> maps(64, 4);
    tsl::ordered_map<std::string, int> source{{"b", 2}, {"a", 1}};
    EXPECT_EQ(*maps.GetCopyOf(&source), source);
}

class Pooled : public pooling::APoolableComponent {
public:
    void OnCreated() override { ++created; }
    void OnSpawned() override { ++spawned; }
    void OnReturned() override { ++returned; }
    static inline int created = 0;
    int spawned = 0, returned = 0;
};

class OtherPooled : public Pooled {};

class PoolableComponentPoolTest : public engine::testing::EngineTest {};

TEST_F(PoolableComponentPoolTest, ARunDryPoolGrowsByItsIncrement) {
    Pooled::created = 0;
    Pooled& prefab = engine::SceneObject::Create("Coin").AddComponent<Pooled>();
    engine::SceneObject& container = engine::SceneObject::Create("Coins");
    pooling::PoolableComponentPool<Pooled> pool(prefab, &container.GetTransform(), 2, 3);
    EXPECT_EQ(pool.AvailableCount(), 2u);
    pool.Get();
    pool.Get();
    Pooled& third = pool.Get();
    EXPECT_EQ(Pooled::created, 5);
    EXPECT_EQ(pool.AvailableCount(), 2u);
    EXPECT_EQ(third.spawned, 1);
    third.ReturnMe();
    EXPECT_EQ(third.returned, 1);
    EXPECT_EQ(&pool.Get(), &third);

    LogCapture log;
    OtherPooled& stranger = engine::SceneObject::Create("Stranger").AddComponent<OtherPooled>();
    pooling::PoolableComponentPool<OtherPooled> others(stranger, nullptr, 0, 1);
    others.Return(third);
    EXPECT_EQ(log.errors, (std::vector<std::string>{"Trying to return object with wrong type!"}));
}

TEST(TypeReflection, ConcreteClassesOfAnInterfaceAndShortNames) {
    using reflection::TypeReflection;
    const auto services =
        TypeReflection::GetTypesThatImplementsInterface<IServiceWithDependencies>();
    const auto has = [&](const engine::TypeInfo& type) {
        return std::find(services.begin(), services.end(), &type) != services.end();
    };
    EXPECT_TRUE(has(engine::TypeOf<ServiceB>()));
    EXPECT_FALSE(has(engine::TypeOf<IServiceWithDependencies>()));
    EXPECT_FALSE(has(engine::TypeOf<ServiceA>()));
    EXPECT_EQ(TypeReflection::GetSimpleName(engine::TypeOf<ServiceA>()), "ServiceA");
    EXPECT_EQ(TypeReflection::GetSimpleName(engine::TypeOf<std::vector<ServiceInitStats>>()),
              "List<ServiceInitStats>");
    EXPECT_TRUE(TypeReflection::IsSubclassOfRawGeneric(engine::TypeOf<ServiceA>(), "") == false);
}

REGISTER_TYPE(Pooled, pooling::APoolableComponent) {}
REGISTER_TYPE(OtherPooled, Pooled) {}

}  // namespace
}  // namespace pellwick::services::testing

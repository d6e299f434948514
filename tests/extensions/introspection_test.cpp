/*
 * Tests looking up fields, properties and types by name on a small class hierarchy registered for
 * this purpose. The registrations, not the C++ access specifiers, decide what the lookups see.
 * Listings walk from the most derived class to its bases, so inherited names repeat. Reads insist
 * on the exact type, while writes convert the value where they can. The last test covers the
 * record that carries a field's name, type and value.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/ordered_map.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "extensions/introspection/class_fields_data.h"
#include "extensions/introspection/introspection_extensions.h"

namespace pellwick::extensions {

class RacerBase : public engine::Behaviour {
public:
    float speed = 2.5f;
    int secret = 7;
    void Boost() {}
    // Computed from speed, so the property tests can tell from the field whether getter and setter
    // really ran.
    float TopSpeed() const { return speed * 2; }
    void SetTopSpeed(const float& top) { speed = top / 2; }
    int Laps() const { return secret + 1; }
};
class RacerChamp : public RacerBase {
public:
    std::string title = "Bolt";
    int64_t score = 9;
};
struct Plain {
    int a = 1;
};

REGISTER_TYPE(RacerBase, engine::Behaviour) {
    type.FullName("Game.RacerBase");
    type.Field("speed", &RacerBase::speed);
    // The member is public in C++; the Hidden flag alone is what makes lookups treat it as
    // non-public.
    type.Field("secret", &RacerBase::secret, engine::FieldFlags::Hidden);
    type.Method("Boost", &RacerBase::Boost);
    type.Property("TopSpeed", &RacerBase::TopSpeed, &RacerBase::SetTopSpeed);
    // Registered without a setter, which makes the property read-only.
    type.Property("Laps", &RacerBase::Laps);
}
REGISTER_TYPE(RacerChamp, RacerBase) {
    type.FullName("Game.RacerChamp");
    type.Field("title", &RacerChamp::title).Field("score", &RacerChamp::score);
}

namespace {

std::vector<std::string> Names(const std::vector<ClassFieldsData>& fields) {
    std::vector<std::string> names;
    for (const auto& field : fields) names.push_back(field.name);
    return names;
}

TEST(IntrospectionExtensions, ListsFieldsAtEachClassLevel) {
    RacerChamp& champ = engine::SceneObject::Create("Champ").AddComponent<RacerChamp>();
    const engine::TypeInfo& type = IntrospectionExtensions::TypeOfObject(champ);
    EXPECT_EQ(type.FullName(), "Game.RacerChamp");
    // Each level reports its own fields and the public inherited ones; the hidden fields (secret,
    // and the object's name) show only at the level that declares them.
    EXPECT_EQ(Names(IntrospectionExtensions::GetAllFields(&champ, type)),
              (std::vector<std::string>{"title", "score", "speed", "enabled", "speed", "secret",
                                        "enabled", "enabled", "name"}));
    // The last argument lists names to leave out. They are dropped at each level, so only the two
    // fields of RacerChamp remain.
    EXPECT_EQ(Names(IntrospectionExtensions::GetPublicFields(&champ, type, kPublicSelection,
                                                             {"speed", "enabled"})),
              (std::vector<std::string>{"title", "score"}));
    const auto fields = IntrospectionExtensions::GetAllFields(&champ, type);
    // The indices follow the order checked above: title, score, then the inherited speed.
    EXPECT_EQ(fields[0].GetValue<std::string>(), "Bolt");
    EXPECT_EQ(fields[1].GetValue<int64_t>(), 9);
    EXPECT_EQ(fields[2].GetValue<float>(), 2.5f);

    EXPECT_NE(IntrospectionExtensions::GetSpecificField(type, "secret"), nullptr)
        << "found at its base";
    // The public selection hides the field that the default selection finds.
    EXPECT_EQ(IntrospectionExtensions::GetSpecificField(type, "secret", kPublicSelection), nullptr);
    EXPECT_NE(IntrospectionExtensions::GetSpecificMethod(type, "Boost"), nullptr);
    EXPECT_EQ(IntrospectionExtensions::GetSpecificMethod(type, "Brake"), nullptr);
}

TEST(IntrospectionExtensions, ReadsAndWritesFieldsByNameConvertingValues) {
    RacerChamp& champ = engine::SceneObject::Create("Champ").AddComponent<RacerChamp>();
    const engine::TypeInfo& type = champ.GetType();
    EXPECT_EQ(IntrospectionExtensions::GetFieldValue<float>(&champ, type, "speed"), 2.5f);
    // An unknown name gives an empty result, whereas a known field read as the wrong type throws.
    // Reading does not convert, not even from float to int.
    EXPECT_FALSE(IntrospectionExtensions::GetFieldValue<float>(&champ, type, "missing"));
    EXPECT_THROW(IntrospectionExtensions::GetFieldValue<int>(&champ, type, "speed"), std::bad_cast);

    // Writing does convert: the int 4 becomes 4.0f, the text "12" becomes 12, and 3.5 becomes the
    // text "3.5".
    EXPECT_TRUE(IntrospectionExtensions::SetFieldValue(&champ, type, "speed", 4));
    EXPECT_EQ(champ.speed, 4.0f);
    EXPECT_TRUE(IntrospectionExtensions::SetFieldValue(&champ, type, "secret", std::string("12")));
    EXPECT_EQ(champ.secret, 12);
    EXPECT_TRUE(IntrospectionExtensions::SetFieldValue(&champ, type, "title", 3.5));
    EXPECT_EQ(champ.title, "3.5");
    EXPECT_FALSE(IntrospectionExtensions::SetFieldValue(&champ, type, "missing", 1));
    // A text that is no number cannot be converted and throws, while an unknown name only returns
    // false.
    EXPECT_THROW(IntrospectionExtensions::SetFieldValue(&champ, type, "speed", std::string("fast")),
                 std::bad_cast);
}

TEST(IntrospectionExtensions, ReadsAndWritesPropertiesThroughTheirGetterAndSetter) {
    RacerChamp& champ = engine::SceneObject::Create("Champ").AddComponent<RacerChamp>();
    const engine::TypeInfo& type = champ.GetType();
    const auto properties = IntrospectionExtensions::GetAllProperties(&champ, type);
    // The properties belong to RacerBase but are reported at the RacerChamp level too, so each
    // shows up twice.
    ASSERT_EQ(Names(properties), (std::vector<std::string>{"TopSpeed", "Laps", "TopSpeed", "Laps"}));
    // The getter is called on the object: 2.5 * 2 = 5.
    EXPECT_EQ(properties[0].GetValue<float>(), 5.0f);
    EXPECT_EQ(Names(IntrospectionExtensions::GetPublicProperties(&champ, type, kPublicSelection, {"Laps"})),
              (std::vector<std::string>{"TopSpeed", "TopSpeed"}));

    EXPECT_EQ(IntrospectionExtensions::GetPropertyValue<int>(&champ, type, "Laps"), 8);
    EXPECT_FALSE(IntrospectionExtensions::GetPropertyValue<int>(&champ, type, "Missing"));
    EXPECT_THROW(IntrospectionExtensions::GetPropertyValue<int>(&champ, type, "TopSpeed"), std::bad_cast);

    // The int 9 is converted to float and passed to the setter, which stores 9 / 2 = 4.5 in speed.
    EXPECT_TRUE(IntrospectionExtensions::SetPropertyValue(&champ, type, "TopSpeed", 9));
    EXPECT_EQ(champ.speed, 4.5f) << "converted to the property's type and written by its setter";
    // A property that exists but has no setter throws; one that does not exist returns false.
    EXPECT_THROW(IntrospectionExtensions::SetPropertyValue(&champ, type, "Laps", 3), std::logic_error);
    EXPECT_FALSE(IntrospectionExtensions::SetPropertyValue(&champ, type, "Missing", 3));
    // The name is registered, but as an instance property, so a search for static ones finds
    // nothing.
    EXPECT_EQ(IntrospectionExtensions::GetSpecificProperty(type, "TopSpeed", BindingFlags::Static), nullptr);
}

TEST(IntrospectionExtensions, ResolvesClassNamesThroughItsCacheAndTellsKinds) {
    EXPECT_EQ(IntrospectionExtensions::GetTypeFromString("Game.RacerChamp"),
              &engine::TypeOf<RacerChamp>());
    EXPECT_EQ(IntrospectionExtensions::GetTypeFromString("Game.Nothing"), nullptr);
    // Asks again on purpose: a lookup that failed once must go on answering null and not some
    // leftover of the first attempt.
    EXPECT_EQ(IntrospectionExtensions::GetTypeFromString("Game.Nothing"), nullptr);
    EXPECT_EQ(IntrospectionExtensions::GetTypeFromString(""), nullptr);
    EXPECT_TRUE(IntrospectionExtensions::IsList(&engine::TypeOf<std::vector<std::string>>()));
    // A keyed container is not a list, although it also holds many items.
    EXPECT_FALSE(
        IntrospectionExtensions::IsList(&engine::TypeOf<engine::OrderedMap<std::string, int>>()));
    EXPECT_FALSE(IntrospectionExtensions::IsList(nullptr));
    EXPECT_TRUE(IntrospectionExtensions::IsEngineObject(&engine::TypeOf<RacerChamp>()));
    EXPECT_FALSE(IntrospectionExtensions::IsEngineObject(&engine::TypeOf<std::string>()));

    // These are checked while compiling, so a changed rule breaks the build and not a test run.
    static_assert(TypeExtensions<int>::IsEngineSerialized());
    static_assert(TypeExtensions<engine::HideFlags>::IsEngineSerialized());
    static_assert(TypeExtensions<Plain>::IsEngineSerialized());
    static_assert(TypeExtensions<std::vector<int>>::IsEngineSerialized());
    static_assert(TypeExtensions<std::vector<std::vector<int>>>::IsEngineSerialized());
    static_assert(TypeExtensions<std::array<std::string, 3>>::IsEngineSerialized());
    // The element type decides for arrays: strings are accepted and glm::vec3 is not.
    static_assert(!TypeExtensions<std::array<glm::vec3, 3>>::IsEngineSerialized());
    static_assert(TypeExtensions<std::vector<RacerChamp>>::IsEngineSerialized());
    // A map is refused on its own and also inside a vector, so the element type is looked at here
    // too.
    static_assert(!TypeExtensions<std::vector<std::map<int, int>>>::IsEngineSerialized());
    static_assert(!TypeExtensions<std::map<std::string, int>>::IsEngineSerialized());
}

TEST(ClassFieldsData, KeepsTheValueInItsSlotAndRefusesAnotherType) {
    const ClassFieldsData data("speed", 2.5f, engine::TypeOf<float>());
    EXPECT_EQ(std::any_cast<float>(data.GetValue()), 2.5f);
    // The value sits both in the slot for its type and in the general std::any, and the two must
    // agree.
    EXPECT_EQ(data._float, 2.5f);
    EXPECT_EQ(std::any_cast<float>(data._otherTypes), 2.5f);
    // Types are shown by their registered names, so a float reads as "Single".
    EXPECT_EQ(data.ToString(), "Single speed = 2.5");

    std::vector<std::string> errors;
    const int sink = engine::Log::AddSink([&errors](const engine::LogEntry& entry) {
        if (entry.kind == engine::LogKind::Error) errors.emplace_back(entry.text);
    });
    // Asking for another type does not throw here, unlike GetFieldValue: it logs an error and
    // returns the default of the requested type, an empty string.
    EXPECT_EQ(data.GetValue<std::string>(), "");
    engine::Log::RemoveSink(sink);
    // The message names the stored type first and the requested type second, and its final part
    // names the stored type again.
    EXPECT_EQ(errors, (std::vector<std::string>{"Data is of type \"Single\" and the requested type "
                                                "is \"String\"... returning default(Single)"}));

    const ClassFieldsData text("title", std::string("Bolt"), engine::TypeOf<std::string>());
    EXPECT_EQ(text._string, "Bolt");
    EXPECT_EQ(text.GetValue<std::string>(), "Bolt");
}

}  // namespace
}  // namespace pellwick::extensions

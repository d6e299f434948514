/*
 * Checks the TypeReflection queries against a small family of registered classes: a generic holder
 * with two levels below it, three interfaces, and a separate Swatch group for instance look-up.
 * The queries see what the REGISTER_TYPE blocks declare, so each base and interface appears both
 * in the C++ class and in its registration. Checks count or look for particular classes, since
 * other registered types may be in the results too.
 */
#include "services/reflection/type_reflection.h"
#include "engine/reflect/type_registry.h"
#include "support/engine_test.h"

namespace reflectiontest {

using pellwick::reflection::TypeReflection;

class IShape {
public:
    // Pure, to make the class abstract, yet still defined below because the destructors of derived
    // classes call it.
    virtual ~IShape() = 0;
};
inline IShape::~IShape() = default;
class IRound {
public:
    virtual ~IRound() = 0;
};
inline IRound::~IRound() = default;
class IColoured {
public:
    virtual ~IColoured() = 0;
};
inline IColoured::~IColoured() = default;

template <class T>
class Holder : public engine::Object {};
using IntHolder = Holder<int>;

class Disc : public IntHolder, public IShape, public IRound, public IColoured {};
class Ring : public Disc {};
class Palette : public engine::Object, public IColoured {};

class Swatch : public engine::Object {};
class Warm : public Swatch {};
class Cool : public Swatch {};
REGISTER_TYPE(Swatch, engine::Object) { type.FullName("Test.Swatch"); }
REGISTER_TYPE(Warm, Swatch) { type.FullName("Test.Warm"); }
REGISTER_TYPE(Cool, Swatch) { type.FullName("Test.Cool"); }

REGISTER_TYPE(IShape) { type.FullName("Test.IShape"); }
REGISTER_TYPE(IRound) { type.FullName("Test.IRound"); }
REGISTER_TYPE(IColoured) { type.FullName("Test.IColoured"); }
REGISTER_TYPE(IntHolder, engine::Object) {
    // Ties this closed class to its open generic name, which is the one the queries are given.
    type.FullName("Test.Holder`1[Int]").Generic<int>("Test.Holder`1");
}
REGISTER_TYPE(Disc, IntHolder) {
    type.FullName("Test.Disc").Interface<IShape>().Interface<IRound>().Interface<IColoured>();
}
REGISTER_TYPE(Ring, Disc) { type.FullName("Test.Ring"); }
REGISTER_TYPE(Palette, engine::Object) { type.FullName("Test.Palette").Interface<IColoured>(); }

// Compares addresses, which relies on TypeOf giving the same TypeInfo object for a class each
// time.
size_t CountOf(const std::vector<const engine::TypeInfo*>& types, const engine::TypeInfo& type) {
    return size_t(std::count(types.begin(), types.end(), &type));
}

class TypeReflectionTest : public engine::testing::EngineTest {};

TEST_F(TypeReflectionTest, GenericBasesAreMatchedOnTheDirectBaseOnlyAndInterfacesCountEach) {
    const auto direct = TypeReflection::GetTypesThatImplementsGenericClass("Test.Holder`1");
    EXPECT_EQ(CountOf(direct, engine::TypeOf<Disc>()), 1u);
    EXPECT_EQ(CountOf(direct, engine::TypeOf<Ring>()), 0u);  // its generic base is two levels up

    const auto open = TypeReflection::GetAllTypesImplementingOpenGenericInterface("Test.Holder`1");
    EXPECT_EQ(CountOf(open, engine::TypeOf<Disc>()), 3u);  // once per interface
    // Palette has an interface but no generic base, so an interface alone does not count.
    EXPECT_EQ(CountOf(open, engine::TypeOf<Palette>()), 0u);

    // Unlike the first query, this one climbs the whole chain of bases, and it accepts the closed
    // generic class itself.
    EXPECT_TRUE(TypeReflection::IsSubclassOfRawGeneric(engine::TypeOf<Ring>(), "Test.Holder`1"));
    EXPECT_TRUE(
        TypeReflection::IsSubclassOfRawGeneric(engine::TypeOf<IntHolder>(), "Test.Holder`1"));
    EXPECT_FALSE(
        TypeReflection::IsSubclassOfRawGeneric(engine::TypeOf<Palette>(), "Test.Holder`1"));
}

TEST_F(TypeReflectionTest, OneInstanceOrLoadedAssetPerConcreteClass) {
    const auto coloured = TypeReflection::GetTypesThatImplementsInterface<IColoured>();
    EXPECT_EQ(CountOf(coloured, engine::TypeOf<Palette>()), 1u);
    EXPECT_EQ(CountOf(coloured, engine::TypeOf<IColoured>()), 0u);

    Warm& loaded = engine::New<Warm>();
    const std::vector<engine::Object*> none;
    const auto found = TypeReflection::GetScriptableInstances<Swatch>(none, "Quor");
    ASSERT_EQ(found.size(), 2u);  // Warm and Cool, not Swatch itself
    // The Warm made above is handed back itself, not a second instance of its class.
    EXPECT_EQ(std::count(found.begin(), found.end(), &loaded), 1);
    // Passing an instance to skip leaves its class out altogether; no fresh Warm is made in its
    // place.
    const auto skipped = TypeReflection::GetScriptableInstances<Swatch>({&loaded});
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(&skipped[0]->GetType(), &engine::TypeOf<Cool>());
    EXPECT_TRUE(TypeReflection::GetScriptableInstances<Swatch>(none, "Other").empty());
}

}  // namespace reflectiontest

// A clone's references held inside plain records name the clone's own objects.
#include <gtest/gtest.h>

#include <vector>

#include "engine/reflect/type_registry.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "support/engine_test.h"

namespace engine {
namespace {

// Needs no content: it gives the records a component type to refer to.
class Marker : public Behaviour {};
REGISTER_TYPE(Marker, Behaviour) { type.FullName("Test.CloneMarker"); }

// A plain record, not a component, so its references are reached only by descending into the field
// that holds it. The id shows that ordinary values are copied along.
struct Look {
    Ref<SceneObject> shown;
    std::vector<Ref<Marker>> markers;
    int id = 0;
};
REGISTER_TYPE(Look) {
    type.FullName("Test.CloneLook")
        .Field("shown", &Look::shown)
        .Field("markers", &Look::markers)
        .Field("id", &Look::id);
}

class Looks : public Behaviour {
public:
    std::vector<Look> looks;
    // Two levels of lists, so the search for references has to go on into a list inside a list.
    std::vector<std::vector<Look>> pages;
};
REGISTER_TYPE(Looks, Behaviour) {
    type.FullName("Test.CloneLooks").Field("looks", &Looks::looks).Field("pages", &Looks::pages);
}

class CloneNestedRefsTest : public testing::EngineTest {};

TEST_F(CloneNestedRefsTest, RefsInRecordsAndListsOfRecordsFollowTheClone) {
    SceneObject& outside = SceneObject::Create("Outside");
    SceneObject& root = SceneObject::Create("Root");
    SceneObject& child = SceneObject::Create("Child", &root.GetTransform());
    Marker& marker = child.AddComponent<Marker>();
    Looks& original = root.AddComponent<Looks>();
    // The first record points at the child and its marker, both inside the tree to be cloned. The
    // second points outside it and has no markers.
    original.looks = {{Ref<SceneObject>(&child), {Ref<Marker>(&marker)}, 4},
                      {Ref<SceneObject>(&outside), {}, 5}};
    original.pages = {{{Ref<SceneObject>(&child), {}, 6}}};

    SceneObject& copy = SceneObject::Instantiate(root);
    const Looks& cloned = *copy.GetComponent<Looks>();
    SceneObject* copiedChild = copy.Find("Child");
    // Asserted, as is the size below, because the following lines use the pointer and index the
    // list.
    ASSERT_NE(copiedChild, nullptr);
    ASSERT_EQ(cloned.looks.size(), 2u);
    // Compares addresses: a reference copied unchanged would still name the original child and
    // fail here.
    EXPECT_EQ(cloned.looks[0].shown.Get(), copiedChild);
    EXPECT_EQ(cloned.looks[0].markers.at(0).Get(), copiedChild->GetComponent<Marker>());
    EXPECT_EQ(cloned.looks[0].id, 4);
    // What lies outside the cloned tree is still named as it was.
    EXPECT_EQ(cloned.looks[1].shown.Get(), &outside);
    EXPECT_EQ(cloned.pages.at(0).at(0).shown.Get(), copiedChild);
    // The original keeps its own references.
    EXPECT_EQ(original.looks[0].shown.Get(), &child);
}

}  // namespace
}  // namespace engine

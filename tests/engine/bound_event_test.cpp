// An event of a component heard by callbacks added in code and by methods bound in its data.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/bound_event.h"
#include "engine/scene/scene_object.h"
#include "support/engine_test.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// One list shared by all listeners, so that the order of calls shows across objects; SetUp empties
// it for each test.
std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    return heard;
}

class Announcer : public Behaviour {
public:
    BoundEvent onDone;
};
REGISTER_TYPE(Announcer, Behaviour) {
    type.FullName("Test.Announcer").Field("onDone", &Announcer::onDone);
}

class Listener : public Behaviour {
public:
    void Cheer() { Heard().push_back("cheer " + GetSceneObject().Name()); }
    void Say(const std::string& word) { Heard().push_back("say " + word); }
    void Code() { Heard().push_back("code"); }
};
// Code is left out of the registered methods: the test reaches it through a member pointer, while
// bindings name Cheer and Say as text.
REGISTER_TYPE(Listener, Behaviour) {
    type.FullName("Test.Listener").Method("Cheer", &Listener::Cheer).Method("Say", &Listener::Say);
}

class BoundEventTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Heard().clear();
        _previous = AssetDatabase::Root();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        _root = fs::temp_directory_path() / ("bound-event-" + std::to_string(::getpid()));
        fs::create_directories(_root / "test");
        AssetDatabase::SetRoot(_root);
    }
    void TearDown() override {
        // The database goes back to its earlier root before the folder it was reading from is
        // deleted.
        AssetDatabase::SetRoot(_previous);
        fs::remove_all(_root);
        EngineTest::TearDown();
    }
    fs::path _root, _previous;
};

TEST_F(BoundEventTest, CallsCodeCallbacksThenBoundMethodsAndRemoveAllSparesTheBound) {
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before Instantiate reads it.
    std::ofstream(_root / "test/announcer.yaml")
        << "Test.Announcer: {onDone: [\"Fans:Listener.Cheer\", \"Fans:Listener.Say(hello)\"]}\n"
           "children:\n  Fans: {Test.Listener: {}}\n";
    SceneObject& made = AssetDatabase::Instantiate("test/announcer");
    auto& announcer = *made.GetComponent<Announcer>();
    auto& fans = *made.Find("Fans")->GetComponent<Listener>();
    // Added after the two bindings were loaded, yet called before them: code callbacks run first
    // whatever the order of joining. Count takes in both kinds, 1 + 2.
    announcer.onDone.Add(&fans, &Listener::Code);
    EXPECT_EQ(announcer.onDone.Count(), 3u);

    announcer.onDone.Invoke(announcer);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"code", "cheer Fans", "say hello"}));

    Heard().clear();
    announcer.onDone.RemoveAll();
    announcer.onDone.Invoke(announcer);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"cheer Fans", "say hello"}));

    // A clone carries the bound methods only.
    SceneObject& copy = SceneObject::Instantiate(made);
    EXPECT_EQ(copy.GetComponent<Announcer>()->onDone.bindings, announcer.onDone.bindings);
}

TEST_F(BoundEventTest, ABindingThatFindsNothingIsLoggedAndTheOthersStillRun) {
    std::vector<std::string> errors;
    // The sink writes to a local vector by reference, so it has to be removed before the test
    // returns.
    const int sink = Log::AddSink([&](const LogEntry& entry) {
        if (entry.kind == LogKind::Error) errors.emplace_back(entry.text);
    });
    auto& holder = SceneObject::Create("Holder");
    holder.AddComponent<Listener>();
    auto& announcer = holder.AddComponent<Announcer>();
    // "." is the announcer's own object. The first path finds no object and the last names no
    // registered method, so two errors are logged, while the middle binding still cheers once.
    announcer.onDone.bindings = {"Nowhere:Listener.Cheer", ".:Listener.Cheer", ".:Listener.Nope"};
    announcer.onDone.Invoke(announcer);
    Log::RemoveSink(sink);
    EXPECT_EQ(Heard(), std::vector<std::string>{"cheer Holder"});
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("no object at that path"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("no such method"), std::string::npos) << errors[1];
}

}  // namespace
}  // namespace engine

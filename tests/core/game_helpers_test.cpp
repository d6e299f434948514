/*
 * Tests the small helpers of the game, from text and number functions to ones that act on a live
 * scene. The pure functions run over tables of input and expected result, and the CSV splitter is
 * also compared with a regular expression on random lines. The others use a fixture with a running
 * engine, where time passes only when a test asks for frames or seconds, so a state halfway
 * through can be checked.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "../support/offscreen_gl.h"
#include "core/helpers/animation_event_handler.h"
#include "core/helpers/animation_utility.h"
#include "core/helpers/bezier_curve_mover.h"
#include "core/helpers/byte_utility.h"
#include "core/helpers/camera_render_by_layer.h"
#include "core/helpers/csv_parser.h"
#include "core/helpers/enumerator_utility.h"
#include "core/helpers/flag_utility.h"
#include "engine/animation/animator.h"
#include "engine/assets/asset_database.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/json.h"
#include "engine/render/frame_presenter.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/random.h"
#include "services/core/services_manager.h"
#include "services/threading/main_thread_executor.h"
#include "support/component_service.h"
#include "support/engine_test.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using Fields = std::vector<std::string>;
using HelpersTest = engine::testing::EngineTest;

// Turns the parser's callback into a return value. The fields are copied because the callback gets
// only a reference, and the count checks that a line is reported once, even an empty one.
Fields Line(std::string_view line) {
    Fields fields;
    int calls = 0;
    CSVParser::ParseLine(line, [&](const Fields& read) {
        fields = read;
        ++calls;
    });
    EXPECT_EQ(calls, 1) << line;
    return fields;
}

TEST(CSVParser, SplitsFieldsTakingOutQuotesAndTheCommasInsideThem) {
    // A comma inside quotes is dropped and not kept, so "b,c" becomes bc. The quotes go too,
    // doubled ones included, as does a space next to a separating comma. Two commas in a row give
    // an empty field.
    const std::pair<std::string_view, Fields> cases[] = {
        {"a,,b", {"a", "", "b"}},      {"a,\"b,c\",d", {"a", "bc", "d"}},      {"a, b", {"a", "b"}},
        {"\"x\"\"y\",z", {"xy", "z"}}, {"12,name,3.5", {"12", "name", "3.5"}},
    };
    for (const auto& [line, expected] : cases) EXPECT_EQ(Line(line), expected) << line;
}

/// The split as the stored pattern gives it through the standard library's engine, for lines
/// short enough for its recursion.
Fields ByPattern(const std::string& line) {
    static const std::regex field(
        R"((?:,"|^")(""|[\w\W]*?)(?=",|"$)|(?:,(?!")|^(?!"))([^,]*?)(?=$|,)|(\r\n|\n))");
    static const std::regex clean(R"([ ]*,[ ]*|["]+)");
    Fields fields;
    for (auto match = std::sregex_iterator(line.begin(), line.end(), field);
         match != std::sregex_iterator(); ++match) {
        // A match includes the comma and quote that open the field, so they have to be cleaned
        // off. For a,"b,c",d the second match is ,"b,c and taking out its two commas and the quote
        // leaves bc.
        fields.push_back(std::regex_replace(match->str(), clean, ""));
    }
    return fields;
}

TEST(CSVParser, SplitsExactlyAsTheStoredPatternDoes) {
    // The fixed seed gives the same lines on each run, so a mismatch can be repeated.
    engine::SubtractiveRandom random(2026);
    // Comma and quote are listed twice to make them twice as likely, since they are what decides
    // the split. The braces add no terminating zero, so the size is exactly the nine choices.
    const char alphabet[] = {'a', 'b', ',', ',', '"', '"', ' ', '\n', '\r'};
    for (int i = 0; i < 4000; ++i) {
        std::string line;
        // The upper bound is exclusive, as its use as an index below also needs, so lines have 0
        // to 13 characters.
        const int length = random.Next(0, 14);
        for (int c = 0; c < length; ++c)
            line += alphabet[random.Next(0, static_cast<int>(sizeof(alphabet)))];
        ASSERT_EQ(Line(line), ByPattern(line)) << "line [" << line << "]";
    }
}

TEST(CSVParser, AVeryLongQuotedFieldIsReadWhole) {
    const std::string longField(200000, 'x');
    // The expected fields are written out here, because the pattern's recursion would be too deep
    // for a line of this length.
    EXPECT_EQ(Line("a,\"" + longField + "\",b"), (Fields{"a", longField, "b"}));
}

TEST(CSVParser, ReadsLineByLineUntilTheFirstEmptyLine) {
    std::vector<Fields> lines;
    const auto collect = [&](const Fields& fields) { lines.push_back(fields); };
    // Covers the three line ends. A carriage return with its line feed must count as one: taken as
    // two, they would leave an empty line between them and reading would stop after a,b.
    CSVParser::Parse("a,b\r\nc,d\ne,f\rg", collect);
    EXPECT_EQ(lines, (std::vector<Fields>{{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g"}}));
    lines.clear();
    // Reading ends at the empty line, so c,d is never reported.
    CSVParser::Parse("a,b\n\nc,d\n", collect);
    EXPECT_EQ(lines, (std::vector<Fields>{{"a", "b"}}));
}

TEST(ByteUtility, ShowsTheLargestUnitWithAtMostTwoDecimals) {
    // Units step by 1024 and trailing zeros are left off. 1000000 / 1024 is 976.5625, shown as
    // 976.56 KB. The last value is 1024 to the fifth power; TB is the largest unit, so the number
    // grows to 1024 instead of moving on.
    const std::pair<float, std::string_view> cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1536, "1.5 KB"},
        {1048576, "1 MB"},
        {1610612736, "1.5 GB"},
        {1e6f, "976.56 KB"},
        {1125899906842624.0f, "1024 TB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(ByteUtility::ByteToString(bytes), text);
    EXPECT_FLOAT_EQ(ByteUtility::GetReadableByteValue(1536), 1.5f);
    EXPECT_FLOAT_EQ(ByteUtility::GetReadableByteValue(1125899906842624.0f), 1024);
}

TEST(FlagUtility, AFlagIsSetWhenAllItsBitsAre) {
    // 6 is 110 in binary: it contains 2 (010) but lacks the lowest bit of 3 (011). A flag of 0
    // asks for no bits and is set in any value. -1 has all bits set, the high one included.
    const std::tuple<int32_t, int32_t, bool> cases[] = {
        {6, 2, true}, {6, 3, false}, {0, 0, true}, {5, 0, true}, {-1, 0x40000000, true}};
    for (const auto& [value, flag, expected] : cases)
        EXPECT_EQ(utils::HasFlag(value, flag), expected) << value << " " << flag;
}

/// Collects the names an animation fires.
class EventSink : public engine::Object {
public:
    void OnEvent(const std::string& name) { names.push_back(name); }
    std::vector<std::string> names;
};

TEST_F(HelpersTest, AnimationEventsReachTheOneCallbackWhenItIsSet) {
    auto& handler = engine::SceneObject::Create("Card").AddComponent<AnimationEventHandler>();
    handler.TriggerEvent("ignored");  // nothing set: nothing happens
    auto& sink = engine::New<EventSink>();
    handler.SetEventMethod({&sink, &EventSink::OnEvent});
    // Clips call it by its registered name.
    const auto* method = handler.GetType().FindMethod("TriggerEvent");
    // Clips find the method by this text, so the registered name must stay as it is even if the
    // method is renamed.
    ASSERT_NE(method, nullptr);
    handler.TriggerEvent("pop");
    EXPECT_EQ(sink.names, (std::vector<std::string>{"pop"}));
}

// Gives the test an asset folder of its own with a single clip, in which the child named Badge
// grows from an x scale of 0 to 3 over two seconds.
class AnimationEndTest : public HelpersTest {
protected:
    void SetUp() override {
        HelpersTest::SetUp();
        _previous = engine::AssetDatabase::Root();
        // The process id keeps test runs going on at the same time out of each other's folder.
        _root = fs::temp_directory_path() / ("qv-force-end-" + std::to_string(::getpid()));
        fs::create_directories(_root / "fx");
        engine::AssetDatabase::SetRoot(_root);
        // The stream is a temporary, so the file is closed and complete at the end of this
        // statement, before a test loads the clip.
        std::ofstream(_root / "fx/grow.yaml")
            << "length: 2\ncurves:\n  - {path: Badge, property: localScale.x, keys: [[0, 0], "
               "[2, 3]]}\n";
    }
    void TearDown() override {
        // The old root is put back before the folder is deleted, so later tests do not look for
        // assets in a folder that is gone.
        engine::AssetDatabase::SetRoot(_previous);
        fs::remove_all(_root);
        HelpersTest::TearDown();
    }
    fs::path _root, _previous;
};

TEST_F(AnimationEndTest, ForceEndJumpsTheTargetToTheClipsEndPose) {
    const auto controller = engine::animation::AnimatorController::Read(
        engine::JsonValue::Parse(
            R"({"layers": [{"name": "Base", "default": "Grow", "states": {"Grow": {"clip": "fx/grow"}}}]})"),
        "grow");
    auto& owner = engine::SceneObject::Create("Panel");
    auto& ownBadge = engine::SceneObject::Create("Badge", &owner.GetTransform());
    auto& animator = owner.AddComponent<engine::animation::Animator>();
    animator.SetController(controller);
    // Starts the clip, which takes the panel's own badge down to a scale near 0. That is why it
    // can later be checked to be below 1.
    RunFrames(1);
    auto& other = engine::SceneObject::Create("Other");
    auto& otherBadge = engine::SceneObject::Create("Badge", &other.GetTransform());

    // The clip's path is looked up below the given target, so the other panel's badge jumps to 3
    // while the animator's own stays where it was.
    AnimationUtility::ForceEnd(animator, &other);
    EXPECT_FLOAT_EQ(otherBadge.GetTransform().LocalScale().x, 3);
    EXPECT_LT(ownBadge.GetTransform().LocalScale().x, 1) << "only the target moved";
    // With no target, the animator's own object is the one moved.
    AnimationUtility::ForceEnd(animator, nullptr);
    EXPECT_FLOAT_EQ(ownBadge.GetTransform().LocalScale().x, 3);
}

/// Notes, before each camera draws, which layer the watched object is on.
class LayerSpy : public engine::Object {
public:
    // Writes camera, layer and light as one text, such as "Cropper:9:lit".
    void PreCull(engine::render::Camera& camera) {
        seen.push_back(camera.GetSceneObject().Name() + ":" + std::to_string(watched->Layer()) +
                       ":" + (light->Enabled() ? "lit" : "dark"));
    }
    engine::SceneObject* watched = nullptr;
    engine::render::DirectionalLight* light = nullptr;
    std::vector<std::string> seen;
};

TEST_F(HelpersTest, ObjectsAreOnTheirOwnLayerAndLitOnlyWhileTheirCameraDraws) {
    auto& screen = engine::SceneObject::Create("Screen").AddComponent<engine::render::Camera>();
    // The two masks are opposites: this camera leaves out layer 9, and the cropper draws nothing
    // else.
    screen.cullingMask = ~(1u << 9);
    auto& cropperObject = engine::SceneObject::Create("Cropper");
    auto& cropper = cropperObject.AddComponent<engine::render::Camera>();
    cropper.targetWidth = cropper.targetHeight = 16;
    cropper.cullingMask = 1u << 9;

    auto& item = engine::SceneObject::Create("Item");
    auto& part = engine::SceneObject::Create("Part", &item.GetTransform());
    auto& lightObject = engine::SceneObject::Create("Light", &item.GetTransform());
    lightObject.SetActive(false);
    auto& light = lightObject.AddComponent<engine::render::DirectionalLight>();
    light.SetEnabled(false);

    auto& holder = engine::SceneObject::Create("Holder");
    // Kept inactive until layers, scene and camera are set, so that the component has all of them
    // when it is switched on.
    holder.SetActive(false);
    auto& layers = holder.AddComponent<CameraRenderByLayer>();
    layers._renderLayer = 1u << 9;
    layers._defaultLayer = 1u << 0;
    layers.SetScene({&item});
    layers.SetCamera(&cropper);
    holder.SetActive(true);

    auto& spy = engine::New<LayerSpy>();
    spy.watched = &part;
    spy.light = &light;
    engine::render::Camera::OnPreCull().Add(&spy, &LayerSpy::PreCull);
    auto& gl = testsupport::OffscreenGl::At(32, 32);
    engine::render::FramePresenter::Capture(*gl.renderer, {32, 32});
    // The event is static and shared by all cameras, so the spy must not stay on it after the
    // capture.
    engine::render::Camera::OnPreCull().Remove(&spy, &LayerSpy::PreCull);

    // The watched part is a child of the item, so the change of layer has to reach down the tree.
    // By the time the screen camera draws, layer and light are back as they were.
    EXPECT_EQ(spy.seen, (std::vector<std::string>{"Cropper:9:lit", "Screen:0:dark"}));
    EXPECT_EQ(part.Layer(), 0);
    EXPECT_FALSE(light.Enabled());
}

class BezierTest : public HelpersTest {
protected:
    engine::Transform& Point(glm::vec3 at) {
        auto& t = engine::SceneObject::Create("Point").GetTransform();
        t.SetPosition(at);
        return t;
    }
    BezierCurveMover& MakeMover(int milestones) {
        auto& mover = engine::SceneObject::Create("Path").AddComponent<BezierCurveMover>();
        for (int m = 0; m < milestones; ++m) {
            const float x = static_cast<float>(m) * 3;
            // Milestone m runs from x = 3m to 3m + 3, so each starts where the one before ended.
            // The order is start, start handle, end, end handle; the handles lie 2 above the line.
            mover.bezierHandles.push_back({&Point({x, 0, 0}), &Point({x + 1, 2, 0}),
                                           &Point({x + 3, 0, 0}), &Point({x + 2, 2, 0})});
        }
        return mover;
    }
};

TEST_F(BezierTest, APointOfAMilestoneRunsFromItsStartToItsEnd) {
    BezierCurveMover& mover = MakeMover(2);
    EXPECT_EQ(mover.GetPositionFrom(1, 0), glm::vec3(3, 0, 0));
    EXPECT_EQ(mover.GetPositionFrom(1, 1), glm::vec3(6, 0, 0));
    // Halfway along a cubic curve each handle weighs 0.375, so y is 0.375 * 2 + 0.375 * 2 = 1.5.
    EXPECT_NEAR(mover.GetPositionFrom(0, 0.5f).y, 1.5f, 1e-5f) << "pulled up by its handles";
    const uint64_t errors = engine::Log::ErrorCount();
    // With two milestones the index 2 is one past the end. The answer is the zero point and one
    // logged error, not an exception.
    EXPECT_EQ(mover.GetPositionFrom(2, 0.5f), glm::vec3(0));
    EXPECT_EQ(engine::Log::ErrorCount(), errors + 1);
}

TEST_F(BezierTest, AMoveWaitsASecondThenTravelsInTwoNamingEachMilestoneItEnters) {
    BezierCurveMover& mover = MakeMover(4);
    auto& sink = engine::New<EventSink>();
    auto& runner = engine::SceneObject::Create("Runner").GetTransform();
    // Travels from the middle of milestone 0 to the middle of milestone 3, three milestones'
    // length in two seconds, or about 0.67 seconds for each.
    mover.MoveObject(
        runner, 0, 3,
        engine::Callback<void(int)>(&sink, "names",
                                    [&sink](int m) { sink.names.push_back(std::to_string(m)); }),
        0.5f, 0.5f);
    EXPECT_NEAR(glm::length(runner.Position() - mover.GetPositionFrom(0, 0.5f)), 0, 1e-5f);
    RunSeconds(0.9);
    EXPECT_NEAR(glm::length(runner.Position() - mover.GetPositionFrom(0, 0.5f)), 0, 1e-5f);
    // Makes 2.1 seconds in all, 1.1 of them travelling. Milestone 1 is entered after about 0.33
    // and 2 after about 1.0, while 3 comes at about 1.67. The milestone it starts in is not
    // reported.
    RunSeconds(1.2);
    EXPECT_EQ(sink.names, (std::vector<std::string>{"1", "2"}));
    RunSeconds(1.0);
    EXPECT_EQ(sink.names, (std::vector<std::string>{"1", "2", "3"}));
    // The last sample lies at the last step of 0.05 within a * endT: parameter 0.3 / a = 0.45.
    EXPECT_NEAR(glm::length(runner.Position() - mover.GetPositionFrom(3, 0.45f)), 0, 0.01f);
}

// The pointer is taken by value so that the routine's own frame holds it across the waits; a
// reference could outlive what it refers to.
engine::Routine CountThreeFrames(std::shared_ptr<int> frames) {
    for (int i = 0; i < 3; ++i) {
        ++*frames;
        co_await engine::NextFrame{};
    }
}

TEST_F(HelpersTest, AnAwaitedRoutineEndsItsTaskWithTrue) {
    // Registered before the routine is started, so that the executor is there for the helper to
    // find.
    pellwick::services::testing::RegisterStartedComponent<pellwick::MainThreadExecutor>();

    auto frames = std::make_shared<int>(0);
    engine::Task<bool> task =
        IEnumeratorUtility::RunCoroutineAsync([frames] { return CountThreeFrames(frames); });
    EXPECT_FALSE(task.IsCompleted());
    // More than the three frames the routine waits for, leaving room for the task to be completed
    // after its end.
    RunFrames(6);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_TRUE(task.Result());
    EXPECT_EQ(*frames, 3);
    // The registry is one shared instance, so it is emptied here to keep this executor out of
    // later tests.
    pellwick::services::ServicesManager::Instance().ResetServicesRegistry();
}

}  // namespace
}  // namespace game

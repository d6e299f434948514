/*
 * Plays timelines written as YAML against small scenes and checks what they do to the objects
 * bound to them. The fixture writes two animation clips, reads a timeline from text and builds a
 * page whose player drives gauges, a champ and a listener. Tests then step time in small frames,
 * or jump with a set time, and look at active flags, poses and the calls heard. Clips must be on
 * disk before a timeline that names them is read, and a listener needs its player before the first
 * signal, since it stamps what it hears with the player's time.
 */
#include "engine/timeline/timeline.h"

#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/resources.h"
#include "engine/camera/tracked_dolly.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/timeline/timeline_player.h"
#include "support/temp_assets.h"

namespace engine {
namespace {

// Hears the signals of a timeline, as a page's behaviour would.
class GaugePage : public Behaviour {
public:
    void OnNewGaugeSpawnReward() { heard.push_back("reward@" + Stamp()); }
    void OnTimelineEnd() { heard.push_back("end@" + Stamp()); }
    void OnCheer(std::string who) { heard.push_back("cheer:" + who); }
    std::vector<std::string> heard;
    // Set by MakePage once the player exists. Stamp reads through it without a check, so a signal
    // must not arrive before that.
    TimelinePlayer* player = nullptr;

private:
    // Rounds to the nearest tenth of a second, so the small drift of summed frames does not show:
    // 0.9999 and 1.0001 both become "10".
    std::string Stamp() const { return std::to_string(int(player->Time() * 10 + 0.5)); }
};

}  // namespace

// The names given here are the ones the YAML uses for its functions, so a method renamed in one
// place must be renamed in the other. OnCheer receives the event's text.
REGISTER_TYPE(GaugePage, Behaviour) {
    type.Method("OnNewGaugeSpawnReward", &GaugePage::OnNewGaugeSpawnReward);
    type.Method("OnTimelineEnd", &GaugePage::OnTimelineEnd);
    type.Method("OnCheer", &GaugePage::OnCheer);
}

namespace {

// The jump starts at 0.5 and lasts 0.5, so its last pose has to hold from 1 until the landing at
// 1.5. The landing is one second long, but at speed 2 it takes half of that and ends at 2,
// together with the timeline. Only the champ's track has a stream of its own; the others are known
// by their track names.
constexpr std::string_view kGaugeTimeline = R"(type: Timeline
duration: 2
tracks:
  - {name: UI/DefaultGauge, kind: Activation, active: [{start: 0, end: 1}]}
  - {name: UI/LastGauge, kind: Activation, active: [{start: 0.5, end: 2}]}
  - name: Champ_Front_Right_Track
    kind: Animation
    stream: Champ_03_Anim
    clips: [{start: 0.5, clip: squad/jump}, {start: 1.5, clip: squad/land, speed: 2}]
  - name: Signals
    kind: Signal
    signals: [{time: 1, function: OnNewGaugeSpawnReward}, {time: 2, function: OnTimelineEnd}]
)";

class TimelineTest : public testing::TempAssetsTest {
protected:
    void SetUp() override {
        TempAssetsTest::SetUp();
        // The jump raises Body from 0 to 2 and the landing brings it back. Their events sit on the
        // clip edges, at the jump's first instant and the landing's last, where an event is most
        // easily missed or fired twice.
        Write("squad/jump",
              "length: 0.5\ncurves:\n  - {path: Body, property: localPosition.y, keys: [[0, 0], "
              "[0.5, 2]]}\nevents:\n  - {time: 0, function: OnCheer, text: up}\n");
        Write("squad/land",
              "length: 1\ncurves:\n  - {path: Body, property: localPosition.y, keys: [[0, 2], "
              "[1, 0]]}\nevents:\n  - {time: 1, function: OnCheer, text: down}\n");
    }

    // The text must say "type: Timeline", because the cast is not checked. Malformed text leaves
    // by an AssetError before the cast, and the name passed here is what such an error mentions.
    static Timeline& Read(std::string_view text, std::string name = "Gauge") {
        const JsonValue document = AssetDatabase::ReadYamlText(text, name + ".yaml");
        Object* read = Resources::ReadDataAsset(document, name + ".yaml", name, true);
        return *static_cast<Timeline*>(read);
    }

    // A page with its two gauges, a champ and a player whose signals the page hears.
    struct Page {
        SceneObject* root;
        SceneObject* defaultGauge;
        SceneObject* lastGauge;
        SceneObject* champ;
        Transform* body;
        GaugePage* behaviour;
        TimelinePlayer* player;
    };
    static Page MakePage(Timeline& timeline) {
        SceneObject& root = SceneObject::Create("Page");
        SceneObject& ui = SceneObject::Create("UI", &root.GetTransform());
        // The gauges sit under UI, so their paths from the page match the track names
        // "UI/DefaultGauge" and "UI/LastGauge". The champ has no parent and is reached through a
        // binding instead. The three null members are filled in below, as the components are made.
        Page page{&root,
                  &SceneObject::Create("DefaultGauge", &ui.GetTransform()),
                  &SceneObject::Create("LastGauge", &ui.GetTransform()),
                  &SceneObject::Create("Champ"),
                  nullptr,
                  nullptr,
                  nullptr};
        page.body = &SceneObject::Create("Body", &page.champ->GetTransform()).GetTransform();
        // The champ gets a listener of its own: clip events are heard on the animated object,
        // timeline signals on the object that holds the player.
        page.champ->AddComponent<GaugePage>();
        page.behaviour = &root.AddComponent<GaugePage>();
        page.player = &root.AddComponent<TimelinePlayer>();
        // Turned off so that a test chooses the moment of Play, after its bindings and mutes are
        // set.
        page.player->playOnAwake = false;
        page.player->SetTimeline(&timeline);
        page.behaviour->player = page.player;
        page.champ->GetComponent<GaugePage>()->player = page.player;
        return page;
    }
};

TEST_F(TimelineTest, TracksShowAnimateAndSignalTheObjectsTheyAreBoundTo) {
    Timeline& timeline = Read(kGaugeTimeline);
    EXPECT_DOUBLE_EQ(timeline.Duration(), 2);
    Page page = MakePage(timeline);
    const std::vector<std::string> streams = [&] {
        std::vector<std::string> names;
        for (const auto& output : page.player->Outputs()) names.push_back(output.stream);
        return names;
    }();
    EXPECT_EQ(streams, (std::vector<std::string>{"UI/DefaultGauge", "UI/LastGauge", "Champ_03_Anim",
                                                 "Signals"}));
    // Binding a component stands for binding its object: the clips' path "Body" is looked up
    // beneath the champ.
    page.player->SetBinding("Champ_03_Anim", page.champ->GetComponent<GaugePage>());
    int stopped = 0;
    page.player->stopped.Add(Forever, "stopped", [&] { ++stopped; });

    page.player->Play();
    // Checked before any frame has run, so Play itself must apply the state at time 0.
    EXPECT_TRUE(page.defaultGauge->ActiveSelf());
    EXPECT_FALSE(page.lastGauge->ActiveSelf()) << "a range not begun hides its object at once";
    // At 0.75 the jump is 0.25 in, half of its 0.5 seconds, which puts Body at 1 of 2.
    RunSeconds(0.75, 0.05);
    EXPECT_TRUE(page.lastGauge->ActiveSelf());
    EXPECT_NEAR(page.body->LocalPosition().y, 1, 0.05f) << "halfway through the jump";
    // Now at 1.05: the first gauge's range closed at 1, and the landing has not begun.
    RunSeconds(0.3, 0.05);
    EXPECT_FALSE(page.defaultGauge->ActiveSelf());
    EXPECT_NEAR(page.body->LocalPosition().y, 2, 1e-4f) << "the jump's last pose holds";
    // Runs on to 2.25, past the end, so a signal placed exactly at the duration must still fire,
    // and just once.
    RunSeconds(1.2, 0.05);
    EXPECT_FALSE(page.player->IsPlaying());
    EXPECT_EQ(stopped, 1);
    EXPECT_NEAR(page.body->LocalPosition().y, 0, 1e-4f) << "the landing, at twice its speed";
    EXPECT_EQ(page.behaviour->heard, (std::vector<std::string>{"reward@10", "end@20"}));
    EXPECT_EQ(page.champ->GetComponent<GaugePage>()->heard,
              (std::vector<std::string>{"cheer:up", "cheer:down"}));
}

TEST_F(TimelineTest, AMutedTrackDrivesAndSignalsNothingAndJumpsFireNothing) {
    Timeline& timeline = Read(kGaugeTimeline);
    Page page = MakePage(timeline);
    // The result tells whether a track of that name exists, so the unknown name below gives false.
    EXPECT_TRUE(page.player->SetTrackMuted("UI/LastGauge", true));
    EXPECT_TRUE(page.player->SetTrackMuted("Signals", true));
    EXPECT_FALSE(page.player->SetTrackMuted("UI/Nothing", true));
    EXPECT_TRUE(page.player->IsTrackMuted("UI/LastGauge"));
    EXPECT_FALSE(page.player->IsTrackMuted("UI/DefaultGauge"));
    // Hidden by hand: an unmuted track would show it from 0.5 on, so it stays hidden only if the
    // mute holds.
    page.lastGauge->SetActive(false);
    page.player->Play();
    RunSeconds(2.1, 0.05);
    EXPECT_FALSE(page.lastGauge->ActiveSelf());
    EXPECT_TRUE(page.behaviour->heard.empty());

    EXPECT_TRUE(page.player->SetTrackMuted("Signals", false));
    page.player->SetTime(1.5);
    EXPECT_TRUE(page.behaviour->heard.empty()) << "a jump passes the signal without firing it";
    // Play goes on from 1.5, so 0.6 seconds more crosses the signal at 2 but not the one at 1.
    page.player->Play();
    RunSeconds(0.6, 0.05);
    EXPECT_EQ(page.behaviour->heard, std::vector<std::string>{"end@20"});

    // Another timeline on the player starts unmuted, at its start.
    Timeline& other = Read(kGaugeTimeline, "Other");
    // The second timeline has the same track names, so a mute kept by name would show here.
    page.player->SetTimeline(&other);
    EXPECT_FALSE(page.player->IsTrackMuted("UI/LastGauge"));
    EXPECT_DOUBLE_EQ(page.player->Time(), 0);
}

TEST_F(TimelineTest, TheShortFormMovesADollyAsACameraTimelineDid) {
    Timeline& timeline =
        Read("type: Timeline\nduration: 4\nposition: [[0, 0], [1, 0.5]]\n", "Intro");
    SceneObject& camera = SceneObject::Create("Camera");
    auto& dolly = camera.AddComponent<TrackedDolly>();
    auto& player = camera.AddComponent<TimelinePlayer>();
    player.playOnAwake = false;
    player.timeline = &timeline;
    player.Bind(dolly);
    ASSERT_EQ(player.Outputs().size(), 1u);
    EXPECT_EQ(player.Outputs()[0].kind, TrackKind::Dolly);
    // Position keys run over the timeline's whole length, from 0 to 1: 2 of 4 seconds is 0.5, and
    // halfway from 0 to 0.5 is 0.25.
    player.SetTime(2);
    EXPECT_NEAR(dolly.pathPosition, 0.25f, 1e-4f);

    // The long form: a dolly track of its own, bound by its stream name.
    Timeline& tracked = Read(
        "type: Timeline\nduration: 2\ntracks:\n  - {name: Rig, kind: Dolly, position: [[0, 1], "
        "[1, 0]]}\n",
        "Back");
    player.SetTimeline(&tracked);
    player.Bind(dolly);
    EXPECT_EQ(player.Binding("Rig"), &dolly);
    // 1.5 of 2 seconds is 0.75, and this track runs from 1 down to 0, which leaves 0.25.
    player.SetTime(1.5);
    EXPECT_NEAR(dolly.pathPosition, 0.25f, 1e-4f);
}

TEST_F(TimelineTest, AMalformedTimelineIsAnErrorNamingItAndItsTrack) {
    // Each text holds one mistake and is paired with a part of the message it must cause. Tracks
    // are counted from 1; the case with two tracks puts its mistake in the second, so that a wrong
    // count would show.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"duration: -1\n", "the duration -1 is negative"},
        {"tracks:\n  - {name: A, kind: Signal, signals: [{time: -1, function: F}]}\n",
         "track 1 ('A'): signal 'F' comes before 0"},
        {"tracks:\n  - {name: A, kind: Signal, signals: [{time: 1, function: ''}]}\n",
         "a signal needs a function"},
        {"tracks:\n  - {name: B, kind: Activation}\n  - {name: C, kind: Activation, active: "
         "[{start: 2, end: 1}]}\n",
         "track 2 ('C'): the range 2 to 1"},
        {"tracks:\n  - {name: D, kind: Animation, clips: [{clip: squad/nothing}]}\n",
         "track 1 ('D')"},
        {"tracks:\n  - {name: E, kind: Animation, clips: [{clip: squad/jump, speed: 0}]}\n",
         "has a speed of 0"},
        {"tracks:\n  - {name: F, kind: Wobble}\n", "TrackKind"},
    };
    for (const auto& [body, message] : cases) {
        try {
            Read("type: Timeline\n" + std::string(body), "Broken");
            // Reached only if the text was accepted. It notes the failure without stopping, so the
            // remaining texts are still tried.
            ADD_FAILURE() << body;
        } catch (const AssetError& error) {
            const std::string what = error.what();
            EXPECT_NE(what.find("Broken"), std::string::npos) << what;
            EXPECT_NE(what.find(message), std::string::npos) << what;
        }
    }
}

}  // namespace
}  // namespace engine

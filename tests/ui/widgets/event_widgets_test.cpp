/*
 * Checks what the event widgets announce, and when, on live scene objects. A log object subscribes
 * to a timer's callbacks and stamps them with unscaled time, so a test starts the timer, runs
 * frames and then reads the log. The same log listens to enable and disable events in a further
 * test, and the sky test builds camera frames before and after a reset. The time scale and the
 * scene skybox are global state, so the tests that change them set them to 1 and null again before
 * they end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/particles.h"
#include "engine/render/render_settings.h"
#include "engine/render/world_components.h"
#include "engine/render/world_frame.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "support/engine_test.h"
#include "ui/widgets/event_widgets.h"

namespace game::ui {
namespace {

using engine::SceneObject;

/// Notes each event with the real time it came at.
class Log : public engine::Object {
public:
    void Born() { Note("born"); }
    void Death() { Note("death"); }
    void Finished() { Note("finished"); }
    void Note(const char* what) {
        events.push_back(what);
        times.push_back(engine::Clock::UnscaledTime());
    }
    // Note appends to both lists together, so events[i] and times[i] describe the same call.
    std::vector<std::string> events;
    std::vector<double> times;
};

class EventWidgetsTest : public engine::testing::EngineTest {
protected:
    // Links the widget to its emitter and hooks the log before returning, so the caller may start
    // it at once without losing the first event.
    UIParticleSystemEvent& Timer(engine::render::ParticleSystem& emitter, Log& log) {
        auto& timer = emitter.GetSceneObject().AddComponent<UIParticleSystemEvent>();
        timer._particleSystem = &emitter;
        timer.onParticleBorn.Add(&log, &Log::Born);
        timer.onParticleDeath.Add(&log, &Log::Death);
        timer.onParticleSystemFinished.Add(&log, &Log::Finished);
        return timer;
    }
};

TEST_F(EventWidgetsTest, BurstsAreTimedInRealTimeAndScaledBySpeedButNotTheDuration) {
    struct Case {
        float speed;
        std::vector<double> born, deaths;
    };
    // Burst i is born at i * 0.5 / speed and dies 1 / speed later: at speed 2, burst 1 is born at
    // 0.25 and dies at 0.75.
    const Case cases[] = {{1, {0, 0.5, 1}, {1, 1.5, 2}}, {2, {0, 0.25, 0.5}, {0.5, 0.75, 1}}};
    for (const Case& test : cases) {
        auto& emitter = SceneObject::Create("Burst").AddComponent<engine::render::ParticleSystem>();
        emitter.cycles = 3;
        emitter.interval = 0.5f;
        emitter.lifetime = 1;
        emitter.duration = 2;
        emitter.simulationSpeed = test.speed;
        auto& log = engine::New<Log>();
        UIParticleSystemEvent& timer = Timer(emitter, log);
        timer.OnParticleSystemPlay();
        // Read right after the start with no frame in between, so the logged times can be measured
        // from the play call.
        const double start = engine::Clock::UnscaledTime();
        engine::Clock::SetTimeScale(0);  // real time: a paused game does not hold them
        RunSeconds(0);
        for (int i = 0; i < 200; ++i) RunFrames(1);
        engine::Clock::SetTimeScale(1);
        // At speed 1 the third birth and the first death both fall at 1 s. Splitting the log by
        // kind keeps the test independent of which one is noted first.
        std::vector<double> born, deaths;
        for (size_t i = 0; i < log.events.size(); ++i) {
            if (log.events[i] == "born") born.push_back(log.times[i] - start);
            if (log.events[i] == "death") deaths.push_back(log.times[i] - start);
        }
        // An assert, because the loop below indexes three entries in both lists.
        ASSERT_EQ(born.size(), 3u) << test.speed;
        ASSERT_EQ(deaths.size(), 3u) << test.speed;
        for (size_t i = 0; i < 3; ++i) {
            // The tolerance is far below the smallest gap between bursts, 0.25, so a burst cannot
            // pass for its neighbour.
            EXPECT_NEAR(born[i], test.born[i], 0.04) << test.speed << " " << i;
            EXPECT_NEAR(deaths[i], test.deaths[i], 0.04) << test.speed << " " << i;
        }
        EXPECT_EQ(log.events.back(), "finished");
    }
}

TEST_F(EventWidgetsTest, NoCyclesFinishAtOnceAndAGoneTimerTellsNothing) {
    auto& emitter = SceneObject::Create("Burst").AddComponent<engine::render::ParticleSystem>();
    // With no bursts to wait for, the finish is raised inside the play call; no frame runs before
    // the check.
    emitter.cycles = 0;
    auto& log = engine::New<Log>();
    Timer(emitter, log).OnParticleSystemPlay();
    EXPECT_EQ(log.events, (std::vector<std::string>{"finished"}));

    auto& other = SceneObject::Create("Other").AddComponent<engine::render::ParticleSystem>();
    other.cycles = 2;
    // The second birth is due at 0.5 s, so two frames see just the first.
    other.interval = 0.5f;
    other.duration = 3;
    auto& quiet = engine::New<Log>();
    UIParticleSystemEvent& timer = Timer(other, quiet);
    timer.OnParticleSystemPlay();
    RunFrames(2);
    EXPECT_EQ(quiet.events, (std::vector<std::string>{"born"}));
    // Destroys the component alone and leaves the emitter. The next 3 s cover the second birth,
    // which must stay silent.
    engine::Object::DestroyImmediate(&timer);
    RunSeconds(3);
    EXPECT_EQ(quiet.events.size(), 1u);
}

TEST_F(EventWidgetsTest, EnableEventsFollowTheObject) {
    auto& object = SceneObject::Create("Toggled");
    // Switched off first, so the enable event is still to come when the listeners are hooked.
    object.SetActive(false);
    auto& events = object.AddComponent<EnableEvent>();
    auto& log = engine::New<Log>();
    events.onEnableEvent.Add(&log, &Log::Born);
    events.onDisableEvent.Add(&log, &Log::Death);
    object.SetActive(true);
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_EQ(log.events, (std::vector<std::string>{"born", "death", "born"}));
}

TEST_F(EventWidgetsTest, TheDefaultSkyComesBackForEveryCamera) {
    auto& custom = engine::New<engine::render::SkyMaterial>();
    custom.top = engine::render::Color::Rgb(0xFF4D5E);
    auto& fallback = engine::New<engine::render::SkyMaterial>();
    fallback.top = engine::render::Color::Rgb(0x4CD964);
    engine::render::RenderSettings::SetSkybox(&custom);
    engine::SceneObject& object = engine::SceneObject::Create("Sky");
    auto& camera = object.AddComponent<engine::render::Camera>();
    auto& reset = object.AddComponent<ResetSkybox>();
    reset.defaultSkybox = &fallback;
    engine::render::WorldFrame frame;
    camera.BuildFrame(frame, 1.0f);
    EXPECT_EQ(frame.skyTop, custom.top);
    // The reset changes the scene setting, not the camera, so the new colour shows up at the next
    // BuildFrame.
    reset.ResetDefaultSkybox();
    EXPECT_EQ(engine::render::RenderSettings::Skybox(), &fallback);
    camera.BuildFrame(frame, 1.0f);
    EXPECT_EQ(frame.skyTop, fallback.top);
    // Also lets go of the fallback material before it is destroyed below.
    engine::render::RenderSettings::SetSkybox(nullptr);
    camera.BuildFrame(frame, 1.0f);
    EXPECT_EQ(frame.skyTop, camera.skyTop) << "without a scene sky the camera's own";
    engine::Object::DestroyImmediate(&object);
    engine::Object::DestroyImmediate(&custom);
    engine::Object::DestroyImmediate(&fallback);
}

}  // namespace
}  // namespace game::ui

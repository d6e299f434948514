// What 200 tweens cost in one frame: 200 transform tweeners of one ease, each an endless run on
// the shared frame-routine runner, beside a plain loop that eases and writes the same 200 scales
// by hand, and an empty frame of the same loop. Each iteration is one frame of the game loop.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/app/loop.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "ui/service/tweens/ease_manager.h"
#include "ui/service/tweens/frame_routine_helper.h"
#include "ui/service/tweens/tweeners.h"

namespace {

using namespace pellwick::zemtweener;
constexpr int kTweens = 200;
constexpr double kFrame = 1.0 / 60.0;

std::vector<engine::Transform*> Targets() {
    std::vector<engine::Transform*> targets;
    for (int i = 0; i < kTweens; ++i)
        targets.push_back(&engine::SceneObject::Create("Card").GetTransform());
    return targets;
}

void DestroyAll(const std::vector<engine::Transform*>& targets) {
    for (engine::Transform* t : targets) engine::Object::Destroy(&t->GetSceneObject());
    engine::Loop::Step(kFrame);
}

void BM_TweensEmptyFrame(benchmark::State& state) {
    for (auto _ : state) engine::Loop::Step(kFrame);
}
BENCHMARK(BM_TweensEmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_Frame200Tweens(benchmark::State& state) {
    const auto targets = Targets();
    std::vector<std::shared_ptr<TransformTweener>> tweens;
    for (engine::Transform* target : targets) {
        auto params = std::make_shared<TweenParams>();
        params->duration = 1;
        params->loops = -1;
        params->ease = EEaseType::OutBack;
        auto data = std::make_shared<TransformTweenData>();
        data->scale.SetValue({2, 2, 2});
        tweens.push_back(std::make_shared<TransformTweener>(target, params, data));
        tweens.back()->Play();
    }
    for (auto _ : state) engine::Loop::Step(kFrame);
    FrameRoutineHelper::StopAllFrameRoutines();
    DestroyAll(targets);
}
BENCHMARK(BM_Frame200Tweens)->Unit(benchmark::kMicrosecond);

// The plain alternative: the same ease and the same writes, in a loop inside one frame.
void BM_Frame200PlainEases(benchmark::State& state) {
    const auto targets = Targets();
    const glm::vec3 from{1, 1, 1}, to{2, 2, 2};
    double start = engine::Clock::UnscaledTime();
    for (auto _ : state) {
        engine::Loop::Step(kFrame);
        const float t = static_cast<float>(engine::Clock::UnscaledTime() - start);
        const float p = EaseManager::EaseOutBack(t - static_cast<float>(static_cast<int>(t)));
        for (engine::Transform* target : targets) target->SetLocalScale(from + (to - from) * p);
    }
    DestroyAll(targets);
}
BENCHMARK(BM_Frame200PlainEases)->Unit(benchmark::kMicrosecond);

}  // namespace

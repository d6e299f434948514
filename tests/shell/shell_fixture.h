#pragma once

// The flow as the game runs it, with the game's own screen assets: the configs, layers and pool
// of the shipped set under a UI root, and the game-wide bus. Screens open and close through
// `UIFlowManager` and are made from their prefabs by the pool.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/events/event_bus_scriptable.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/render/frame_presenter.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"
#include "support/engine_test.h"
#include "support/offscreen_gl.h"
#include "ui/flow/flow_fixture.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_flow_pool.h"

namespace game::testing {

/// Errors logged while it lives.
class ErrorLog {
public:
    ErrorLog() {
        _sink = engine::Log::AddSink([this](const engine::LogEntry& entry) {
            if (entry.kind >= engine::LogKind::Error) lines.push_back(std::string(entry.text));
        });
    }
    ~ErrorLog() { engine::Log::RemoveSink(_sink); }
    bool Contains(const std::string& part) const {
        for (const auto& line : lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    int _sink = 0;
};

/// Pictures of the screen at both window sizes, kept in QUORVANE_PICTURES=<folder> for a look.
inline void Shoot(const std::string& name) {
    const char* dir = std::getenv("QUORVANE_PICTURES");
    if (!dir) return;
    for (const glm::ivec2 size : {glm::ivec2(540, 960), glm::ivec2(1080, 1920)}) {
        engine::ui::Screen::SetSize(size);
        engine::ui::CanvasSystem::UpdateLayout();
        auto& gl = testsupport::OffscreenGl::At(size.x, size.y);
        engine::render::WritePngFile(
            engine::render::FramePresenter::Capture(*gl.renderer, size),
            (std::filesystem::path(dir) /
             (name + "_" + std::to_string(size.x) + "x" + std::to_string(size.y) + ".png"))
                .string());
    }
}

/// The shipped flow sets, registered and reset, with a UI root for the screens the pool makes.
struct FlowScreens {
    void SetUp() {
        uiflow::UIFlowManager::ResetStatics();
        const auto flow = uiflow::testing::StartGameFlowAssets();
        ASSERT_TRUE(flow);
        configs = flow.configs;
        layers = flow.layers;
        pool = flow.pool;
        // The root of the game's screens: a canvas scaled from the 1080 x 1920 reference.
        root = &engine::SceneObject::Create("UI", engine::TypeOf<engine::ui::RectTransform>(),
                                            nullptr);
        root->AddComponent<engine::ui::Canvas>();
        root->AddComponent<engine::ui::CanvasScaler>();
        pool->SetUiFlowParent(&root->GetTransform());
    }
    void TearDown() {
        engine::Object::DestroyImmediate(root.Get());
        uiflow::UIFlowManager::ResetStatics();
    }
    static bool IsOpen(uiflow::UIIds id) { return uiflow::UIFlowManager::IsOpened(id); }
    /// The component of a screen's instance.
    template <class T>
    static T* ScreenComponent(uiflow::UIIds id) {
        uiflow::UIConfig* config = nullptr;
        if (!uiflow::UIFlowManager::TryGetConfig(id, config) || !config->InstantiatedElement())
            return nullptr;
        return config->InstantiatedElement()->template GetComponent<T>();
    }

    uiflow::UIConfigsSet* configs = nullptr;
    uiflow::UILayersSet* layers = nullptr;
    uiflow::UIFlowPool* pool = nullptr;
    engine::Ref<engine::SceneObject> root;
};

class ShellTest : public engine::testing::EngineTest, protected FlowScreens {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FlowScreens::SetUp();
        bus = engine::Resources::Load<events::EventBusScriptable>("Game/EventBusScriptable");
        ASSERT_TRUE(bus);
    }
    void TearDown() override {
        FlowScreens::TearDown();
        bus->GetEventBus().Clear();
        EngineTest::TearDown();
    }

    events::EventBusScriptable* bus = nullptr;
};

}  // namespace game::testing

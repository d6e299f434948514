// The settings popup's player-id corner over the engine's clipboard, without a login service.
#include <gtest/gtest.h>

#include "engine/scene/scene_object.h"
#include "engine/ui/clipboard.h"
#include "services/core/services_manager.h"
#include "support/engine_test.h"
#include "shell/menus/settings_menu.h"

namespace game::uiflow {
namespace {

class SettingsInfoTest : public engine::testing::EngineTest {};

TEST_F(SettingsInfoTest, WithoutAPlayerIdATapLeavesTheClipboardAsItWas) {
    // With the registry emptied, no login service is there to supply an id.
    pellwick::services::ServicesManager::Instance().ResetServicesRegistry();
    // A known text makes any write visible, even one that would only empty the clipboard.
    engine::ui::Clipboard::SetText("the player's own note");
    engine::SceneObject& corner = engine::SceneObject::Create("Info");
    auto& info = corner.AddComponent<AdditionalInformationController>();
    RunFrames(1);
    ASSERT_EQ(info.UserId(), "");
    info.CopyUserIdToClipboard();
    EXPECT_EQ(engine::ui::Clipboard::Text(), "the player's own note");
    // The clipboard belongs to the engine and not to this test, so the note is cleared for the
    // tests that follow.
    engine::ui::Clipboard::SetText("");
    engine::Object::DestroyImmediate(&corner);
}

}  // namespace
}  // namespace game::uiflow

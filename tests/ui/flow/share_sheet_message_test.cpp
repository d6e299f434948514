// The desktop share sheet's message, shown by the shipped flying-text prefab.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/scene/scene_object.h"
#include "engine/text/terms.h"
#include "engine/ui/canvas.h"
#include "engine/ui/clipboard.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "platform/share_sheet.h"
#include "support/engine_test.h"
#include "ui/flow/flying_text/flying_text.h"

namespace game::uiflow {
namespace {

// Each test gets its own instance of the prefab, whose displayer listens to the desktop share
// sheet while it exists.
class ShareSheetMessageTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        _object = &engine::AssetDatabase::Instantiate("ui/flow/flying_text");
        displayer = _object->GetComponent<FlyingTextDisplayer>();
        ASSERT_TRUE(displayer);
        RunFrames(1);
    }
    void TearDown() override {
        // The language and the share sheet are shared by the whole program, so both are put back
        // for the next test.
        engine::Terms::SetLanguage("en");
        // One test destroys this object itself. The reference then tests false and the object is
        // not destroyed twice.
        if (_object) engine::Object::DestroyImmediate(_object.Get());
        platform::DesktopShareSheet::Desktop().Reset();
        EngineTest::TearDown();
    }

    /// The texts of the messages shown.
    std::vector<std::string> Shown() const {
        // A message that has faded out may still be a child of the holder, so only those with some
        // opacity count as shown.
        std::vector<std::string> texts;
        engine::Transform& holder = *displayer->_flyingTextHolder;
        for (size_t i = 0; i < holder.ChildCount(); ++i) {
            auto* message = holder.Child(i)->GetSceneObject().GetComponent<FlyingTextBehaviour>();
            if (message->_canvasGroup->Alpha() > 0) texts.push_back(message->_msgTxt->GetText());
        }
        return texts;
    }

    FlyingTextDisplayer* displayer = nullptr;

private:
    engine::Ref<engine::SceneObject> _object;
};

TEST_F(ShareSheetMessageTest, ACopiedLinkIsToldOverTheScreenInThePlayersLanguage) {
    platform::ShareSheet::Current().Share({"Come play with me", "My link", "quorvane://link", ""});
    RunFrames(10);
    EXPECT_EQ(engine::ui::Clipboard::Text(), "quorvane://link");
    EXPECT_EQ(Shown(), std::vector<std::string>{"Link copied: paste it to share it"});

    // The first message has to fade before the second share, or Shown would return both texts.
    RunSeconds(3.2);
    engine::Terms::SetLanguage("fr");
    // This share has no link, only a code, and so gets the more general wording.
    platform::ShareSheet::Current().Share({"", "My code", "", "abc"});
    RunFrames(10);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Copié : collez-le pour le partager"});
}

TEST_F(ShareSheetMessageTest, NothingIsToldOnceTheMessagesObjectIsGone) {
    engine::Object::DestroyImmediate(&displayer->GetSceneObject());
    platform::ShareSheet::Current().Share({"", "", "quorvane://link", ""});
    // Zero listeners shows that the displayer took itself off the event when it was destroyed. The
    // share above also has to work with nobody listening.
    EXPECT_EQ(platform::DesktopShareSheet::Desktop().OnMessage().Count(), 0u);
}

}  // namespace
}  // namespace game::uiflow

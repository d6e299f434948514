// The friends page's row of the shipped prefab, with every line it can show: the coach's name,
// the name on the social network and the note of a coach not there yet all lie on the row's
// face, clear of its border.

#include "engine/assets/asset_database.h"
#include "engine/render/draw_list.h"
#include "engine/text/terms.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "social/ui/friend_container.h"
#include "social_game_fixture.h"

namespace game::social::testing {
namespace {

class FriendRowTest : public SocialGameTest {
protected:
    void SetUp() override {
        SocialGameTest::SetUp();
        engine::Terms::SetLanguage("en");
        StartScene({});
        engine::ui::Screen::SetSize({1080, 1920});
        engine::SceneObject& canvas = engine::SceneObject::Create(
            "Canvas", engine::TypeOf<engine::ui::RectTransform>(), &root->GetTransform());
        canvas.AddComponent<engine::ui::CanvasScaler>();
        canvas.AddComponent<engine::ui::Canvas>();
        object = &engine::AssetDatabase::Instantiate("social/friend_row", &canvas.GetTransform());
        row = object->GetComponent<FriendContainer>();
        ASSERT_TRUE(row);
    }

    engine::render::ClipRect Box(const char* path) {
        engine::Transform* found = object->GetTransform().Find(path);
        EXPECT_TRUE(found) << path;
        if (!found) return {};
        // In world units, y up: the corners run bottom-left, top-left, top-right, bottom-right.
        const auto corners = static_cast<const engine::ui::RectTransform&>(*found).WorldCorners();
        return {corners[0].x, corners[0].y, corners[2].x, corners[2].y};
    }

    engine::SceneObject* object = nullptr;
    FriendContainer* row = nullptr;
};

TEST_F(FriendRowTest, ThreeLinesOfACoachNotThereYetLieOnTheFaceClearOfItsBorder) {
    auto profile = std::make_shared<QuorvaneSocialProfile>();
    profile->userId = "friend-1";
    profile->userName = "Coach7094";
    profile->facebookName = "Ada Lovelace";
    row->Init(profile, false, 1);
    // The network's name shows while the network is linked, which the friend list manager
    // tells: shown here as a linked network shows it.
    engine::Transform* network = object->GetTransform().Find("Holder/Notes/Facebook");
    ASSERT_TRUE(network);
    network->GetSceneObject().GetComponent<engine::ui::Text>()->SetText("Ada Lovelace");
    network->GetSceneObject().SetActive(true);
    RunFrames(2);
    engine::ui::CanvasSystem::UpdateLayout();
    const engine::render::ClipRect face = Box("Holder/Face/Locked");
    for (const char* line : {"Holder/Name", "Holder/Notes/Facebook", "Holder/Notes/LockedNote"}) {
        const engine::Transform* found = object->GetTransform().Find(line);
        ASSERT_TRUE(found && found->GetSceneObject().ActiveInHierarchy()) << line;
        const engine::render::ClipRect box = Box(line);
        // The face's own rounded corners and the row's ink border take a few pixels of its edge.
        constexpr float margin = 4;
        EXPECT_GE(box.y0, face.y0 + margin) << line;
        EXPECT_LE(box.y1, face.y1 - margin) << line;
        EXPECT_GE(box.x0, face.x0 + margin) << line;
        EXPECT_LE(box.x1, face.x1 - margin) << line;
    }
}

}  // namespace
}  // namespace game::social::testing

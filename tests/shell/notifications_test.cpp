// The queue of notices over the menus, hosted on the main-thread executor as in the game: order
// by priority, duplicates dropped, one shown at a time, and the wait before each run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/scene_object.h"
#include "progression/xp/xp_notification.h"
#include "services/core/services_manager.h"
#include "services/threading/main_thread_executor.h"
#include "support/component_service.h"
#include "support/engine_test.h"
#include "ui/flow/notifications/in_game_notification.h"
#include "ui/flow/notifications/in_game_notification_manager.h"

namespace game {
namespace {

using pellwick::MainThreadExecutor;
using pellwick::services::ServicesManager;
using Status = InGameNotificationStatus;

/// A notice whose owner is the test: it notes its launches and ends.
class Probe : public InGameNotification {
public:
    Probe(std::string type, int32_t priority, std::vector<std::string>* journal)
        : _journal(journal) {
        NotificationType = std::move(type);
        Priority = priority;
    }

protected:
    std::string ClassName() const override { return "Probe"; }
    void OnLaunchNotification() override { _journal->push_back("show " + NotificationType); }
    void OnEndNotification() override { _journal->push_back("end " + NotificationType); }

private:
    std::vector<std::string>* _journal;
};

class NotificationsTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ServicesManager::Instance().ResetServicesRegistry();
        executorObject =
            &pellwick::services::testing::RegisterStartedComponent<MainThreadExecutor>()
                 .GetSceneObject();
        manager = &engine::New<InGameNotificationManager>();
        manager->DoStart();
    }
    void TearDown() override {
        engine::Object::DestroyImmediate(manager);
        if (executorObject) engine::Object::DestroyImmediate(executorObject.Get());
        ServicesManager::Instance().ResetServicesRegistry();
        EngineTest::TearDown();
    }

    std::shared_ptr<Probe> Add(const std::string& type, int32_t priority) {
        auto probe = std::make_shared<Probe>(type, priority, &journal);
        manager->AddNotification(probe);
        return probe;
    }
    std::vector<std::string> Queue() const {
        std::vector<std::string> types;
        for (const auto& queued : manager->Notifications())
            types.push_back(queued->NotificationType);
        return types;
    }
    /// Past the wait that opens a run of notices.
    static void PastTheWait() { RunFrames(20); }

    InGameNotificationManager* manager = nullptr;
    engine::Ref<engine::SceneObject> executorObject;
    std::vector<std::string> journal;
};

TEST_F(NotificationsTest, LowerPrioritiesGoFirstButNeverBeforeTheOneShown) {
    Add("mission", 1);
    Add("xp", 0);
    EXPECT_EQ(Queue(), (std::vector<std::string>{"xp", "mission"}));
    PastTheWait();
    EXPECT_EQ(journal, (std::vector<std::string>{"show xp"}));

    // The XP notice is shown: another mission notice of a new type waits behind both, and a
    // second XP notice, pending, is one too many.
    auto shown = std::static_pointer_cast<Probe>(manager->Notifications().front());
    Add("xp", 0);
    Add("mission 2", 1);
    Add("urgent", -1);
    EXPECT_EQ(Queue(), (std::vector<std::string>{"xp", "urgent", "mission", "mission 2"}));

    // Ended but not yet dropped, the shown notice no longer blocks its type.
    shown->EndNotification();
    Add("xp", 0);
    EXPECT_EQ(Queue(), (std::vector<std::string>{"xp", "urgent", "xp", "mission", "mission 2"}));
}

TEST_F(NotificationsTest, OneNoticeShowsAtATimeUntilItsOwnerEndsIt) {
    auto first = Add("a", 0);
    auto second = Add("b", 0);
    RunFrames(5);
    EXPECT_EQ(first->Status, Status::None);
    PastTheWait();
    EXPECT_EQ(first->Status, Status::Started);
    EXPECT_EQ(second->Status, Status::None);
    RunFrames(30);
    EXPECT_EQ(second->Status, Status::None);

    first->EndNotification();
    RunFrames(3);
    EXPECT_EQ(second->Status, Status::Started);
    second->EndNotification();
    RunFrames(3);
    EXPECT_TRUE(manager->Notifications().empty());
    EXPECT_FALSE(manager->IsDisplaying());
    EXPECT_EQ(journal, (std::vector<std::string>{"show a", "end a", "show b", "end b"}));
    EXPECT_EQ(first->ToString(), "[Probe: Finished]");

    // A new run waits again before its first notice.
    auto third = Add("c", 0);
    RunFrames(5);
    EXPECT_EQ(third->Status, Status::None);
    PastTheWait();
    EXPECT_EQ(third->Status, Status::Started);
}

TEST_F(NotificationsTest, AnXpNoticeWithoutTheTrophiesForItEndsAtOnce) {
    // No XP manager holds 300 trophies here: the notice ends as its turn comes and is dropped.
    auto xp = std::make_shared<XpNotification>();
    EXPECT_EQ(xp->NotificationType, "xpNotification");
    EXPECT_EQ(xp->Priority, 0);
    manager->AddNotification(xp);
    auto next = Add("mission", 1);
    PastTheWait();
    EXPECT_EQ(xp->Status, Status::Finished);
    EXPECT_EQ(next->Status, Status::Started);
    EXPECT_EQ(Queue(), (std::vector<std::string>{"mission"}));
}

TEST_F(NotificationsTest, ADisplayWhoseHostWentAwayStartsAgain) {
    Add("a", 0);
    PastTheWait();
    // The services are reset under the running display (a reload): the next notice restarts it.
    ServicesManager::Instance().ResetServicesRegistry();
    engine::Object::DestroyImmediate(executorObject.Get());
    manager->Notifications().front()->EndNotification();
    auto later = Add("b", 0);
    PastTheWait();
    EXPECT_EQ(later->Status, Status::Started);
}

}  // namespace
}  // namespace game

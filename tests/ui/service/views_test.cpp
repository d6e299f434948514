/*
 * Runs the popup, page and HUD requests of the UI service against real sample views and checks
 * their order, layering and release. The fixture starts the service, and its helpers build a
 * view's configuration, optionally record its show and hide moments, and run frames until the
 * request is answered. An answered request does not mean that the view has finished showing, so
 * tests run more time before they look. The dimming layer is a sibling of the popups, so positions
 * are compared by sibling index, where a higher one lies in front.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/addressables.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "service_fixture.h"
#include "ui/service/samples/sample_screens.h"
#include "ui/service/views/button_view.h"
#include "ui/service/views/ui_service.h"
#include "ui/service/views/view_controllers.h"
#include "ui/service/views/views.h"

namespace pellwick::ui {
namespace {

using engine::Ref;
using samples::TestGamePage;
using samples::TestMenuPage;
using samples::TestPopupQueue;
using samples::TestPopupStack;
using samples::Samples::TestPopupQueue2;

/// Records the four moments of a request.
class Moments : public engine::Object {
public:
    // Attach before the request is made, since showing may begin while it is still being answered.
    // The digit after the name gives the four callbacks separate keys under the same owner.
    void Watch(AAssetConfig& config, std::string name) {
        config.OnShowStarted.Add(this, engine::CallbackKey(name + "0"),
                                 [this, name] { seen.push_back(name + " show"); });
        config.OnShowEnded.Add(this, engine::CallbackKey(name + "1"),
                               [this, name] { seen.push_back(name + " shown"); });
        config.OnHideStarted.Add(this, engine::CallbackKey(name + "2"),
                                 [this, name] { seen.push_back(name + " hide"); });
        config.OnHideEnded.Add(this, engine::CallbackKey(name + "3"),
                               [this, name] { seen.push_back(name + " hidden"); });
    }
    void Accept() { seen.push_back("accepted"); }
    // One list for all watched views, so it also records how the moments of two views interleave.
    std::vector<std::string> seen;
};

class ViewsTest : public testing::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // Set before the service starts, because the root canvas is built during that start.
        engine::ui::Screen::SetSize({540, 960});
        service = &Start<UIService>();
        // The helpers below dereference the root, so setup stops here without one.
        ASSERT_TRUE(service->Root());
        moments = &engine::New<Moments>();
    }

    // Makes the view type's own configuration with its defaults and answers the loaded view. With
    // an empty name nothing is recorded.
    template <class V>
    Ref<V> Push(std::string name = {}) {
        auto config = std::make_shared<typename V::Config>();
        if (!name.empty()) moments->Watch(*config, name);
        return Finish(service->PushPopupAsync<V>(config)).Result();
    }
    // The answer comes once the view is loaded, even if the popup still has to wait for its turn.
    template <class V>
    Ref<V> Enqueue(std::string name = {}) {
        auto config = std::make_shared<typename V::Config>();
        if (!name.empty()) moments->Watch(*config, name);
        return Finish(service->EnqueuePopupAsync<V>(config)).Result();
    }
    // Changing pages also waits for the old page to hide, which the frames run by Finish allow
    // for.
    template <class V>
    Ref<V> SetPage(std::string name = {}) {
        auto config = std::make_shared<typename V::Config>();
        if (!name.empty()) moments->Watch(*config, name);
        return Finish(service->SetPageAsync<V>(config)).Result();
    }

    /// The sibling index of the dimming layer and of a popup in the popup container.
    int LayerIndex() const {
        return service->Root()->BackgroundLayer().GetTransform().SiblingIndex();
    }
    static int IndexOf(const AUIView& view) { return view.GetTransform().SiblingIndex(); }
    // The index of the frontmost child. The dimming layer is counted too, as it lives in the same
    // container.
    int Last() const {
        return static_cast<int>(service->Root()->PopupContainer().ChildCount()) - 1;
    }
    bool LayerShown() const { return service->GetPopupController()->IsBackgroundLayerActive(); }

    UIService* service = nullptr;
    Moments* moments = nullptr;
};

TEST_F(ViewsTest, QueuedPopupsShowInTurnWithTheLayerDirectlyUnderTheShownOne) {
    EXPECT_FALSE(LayerShown());
    Ref<TestPopupQueue> first = Enqueue<TestPopupQueue>("first");
    Ref<TestPopupQueue2> second = Enqueue<TestPopupQueue2>("second");
    ASSERT_TRUE(first && second);
    RunSeconds(0.5);
    EXPECT_TRUE(first->IsShown());
    EXPECT_FALSE(second->IsShown());
    EXPECT_EQ(IndexOf(*second), 0) << "it waits behind everything";
    // From back to front the order is the waiting popup, the layer, the shown popup, so the layer
    // also covers the one that waits.
    EXPECT_EQ(LayerIndex(), IndexOf(*first) - 1);
    // A popup waiting in the queue counts as well as the shown one.
    EXPECT_EQ(service->PopupCount(), 2);

    first->Hide();
    // Long enough for the first to hide and the second to show, as the recorded moments confirm.
    RunSeconds(0.5);
    EXPECT_TRUE(second->IsShown());
    EXPECT_TRUE(LayerShown());
    EXPECT_EQ(IndexOf(*second), Last());
    EXPECT_EQ(LayerIndex(), Last() - 1);
    // The next popup began to show before the first one's end of hide ran.
    const std::vector<std::string> order = {"first show",  "first shown",  "first hide",
                                            "second show", "first hidden", "second shown"};
    EXPECT_EQ(moments->seen, order);

    second->Hide();
    RunSeconds(0.5);
    EXPECT_EQ(service->PopupCount(), 0);
    // The layer goes only with the last popup; after the first one was hidden it stayed on for the
    // second.
    EXPECT_FALSE(LayerShown());
}

TEST_F(ViewsTest, AStackedPopupOverAQueuedOneTakesTheLayerAndGivesItBack) {
    Ref<TestPopupQueue> queued = Enqueue<TestPopupQueue>();
    Ref<TestPopupStack> stacked = Push<TestPopupStack>();
    RunSeconds(0.5);
    EXPECT_EQ(IndexOf(*stacked), Last());
    EXPECT_EQ(LayerIndex(), Last() - 1);
    // The layer has moved from under the queued popup to between the two, so the queued one is now
    // dimmed.
    EXPECT_GT(LayerIndex(), IndexOf(*queued));
    EXPECT_EQ(service->PopupCount(), 2);

    stacked->Hide();
    RunSeconds(0.5);
    EXPECT_EQ(service->PopupCount(), 1);
    EXPECT_EQ(IndexOf(*queued), Last());
    EXPECT_EQ(LayerIndex(), Last() - 1);
    // Hiding the stacked popup moves the layer back under the queued one instead of switching it
    // off.
    EXPECT_TRUE(LayerShown());
}

TEST_F(ViewsTest, AReusableViewComesBackReinitialisedAndAKeptPageIsNotShownAgain) {
    Ref<TestMenuPage> page = SetPage<TestMenuPage>("menu");
    RunSeconds(1);
    Ref<TestMenuPage> again = SetPage<TestMenuPage>("again");
    EXPECT_EQ(page, again);
    EXPECT_EQ(service->GetCurrentPage(), page.Get());
    // The second request was recorded as "again" and left no entry: the current page is answered
    // without another show.
    EXPECT_EQ(moments->seen, (std::vector<std::string>{"menu show", "menu shown"}));

    // A reusable queued popup asked for again while it waits is the same view, unchanged.
    Ref<TestPopupQueue> queued = Enqueue<TestPopupQueue>();
    auto config = std::make_shared<TestPopupQueue::Config>();
    // The same view comes back, but now holds the configuration of the second request. Nothing is
    // added, so the count stays at 1.
    EXPECT_EQ(Finish(service->EnqueuePopupAsync<TestPopupQueue>(config)).Result(), queued);
    EXPECT_EQ(queued->BaseConfig(), config);
    EXPECT_EQ(service->PopupCount(), 1);
}

TEST_F(ViewsTest, ANewPageShowsOnceTheOldOneHasHiddenAndAPlainPageIsReleased) {
    Ref<GenericPageView> plain = SetPage<GenericPageView>("plain");
    RunSeconds(1);
    // Kept as a task instead of going through the helper, so that the state half way through the
    // change can be checked.
    engine::Task<Ref<AUIView>> setting =
        service->SetPageAsync(std::make_shared<TestGamePage::Config>());
    RunFrames(2);
    EXPECT_FALSE(setting.IsCompleted()) << "it waits for the old page's hide";
    // Finish takes a copy of the task. Both share one result, so it can be read from this variable
    // afterwards.
    Finish(setting);
    ASSERT_TRUE(setting.Result());
    RunFrames(2);
    EXPECT_FALSE(plain) << "a page that is not reusable is released once hidden";
    // The view's asset is given back along with the view, so no load stays counted for its
    // address.
    EXPECT_EQ(engine::Addressables::LoadCount("ui/service/GenericPageView"), 0);
    EXPECT_EQ(moments->seen, (std::vector<std::string>{"plain show", "plain shown", "plain hide",
                                                       "plain hidden"}));

    // The released page can be loaded afresh from the same address.
    Ref<GenericPageView> next = SetPage<GenericPageView>();
    EXPECT_TRUE(next);
    EXPECT_TRUE(Finish(service->HidePageAsync()).Result());
    EXPECT_EQ(service->GetCurrentPage(), nullptr);
    EXPECT_TRUE(Finish(service->HidePageAsync()).Result()) << "no page: true at once";
}

TEST_F(ViewsTest, HidingHUDsAnswersEachCallerAndAtOnceForOneNotShown) {
    EXPECT_TRUE(Finish(service->HideHUDAsync({})).Result());
    // Two HUDs hidden together: each caller gets its own answer.
    Ref<AUIView> a =
        Finish(service->ShowHUDAsync(std::make_shared<GenericPageView::Config>())).Result();
    Ref<AUIView> b =
        Finish(service->ShowHUDAsync(std::make_shared<TestGamePage::Config>())).Result();
    RunSeconds(1);
    engine::Task<bool> first = service->HideHUDAsync(a);
    // Starts while the first hide is still running. They are then awaited in reverse order, so
    // neither answer may depend on the other being collected first.
    engine::Task<bool> second = service->HideHUDAsync(b);
    Finish(second);
    Finish(first);
    EXPECT_TRUE(first.IsSucceeded() && first.Result());
    EXPECT_TRUE(second.IsSucceeded() && second.Result());
    // A HUD that is not shown would never end a hide: the answer comes at once.
    ASSERT_TRUE(b);
    // Asked about b because its view outlives the hide, which the line above makes sure of. No
    // frame runs, so only an immediate answer passes.
    engine::Task<bool> again = service->HideHUDAsync(b);
    EXPECT_TRUE(again.IsCompleted() && again.Result());
}

TEST_F(ViewsTest, TheMessagePopupAnswersOnlyOnceItHasHidden) {
    auto config = std::make_shared<GenericPopupStackView::Config>();
    config->Title = "Hello";
    config->Message = "A message";
    config->OkButtonText = "Fine";
    config->CloseButton = false;
    config->OnAccept = {moments, &Moments::Accept};
    Ref<AUIView> popup = Finish(service->PushPopupAsync(config)).Result();
    ASSERT_TRUE(popup);
    EXPECT_FALSE(popup->GetSceneObject().Find("Frame/Close")->ActiveSelf());
    auto* ok = popup->GetSceneObject().Find("Frame/Ok")->GetComponent<ButtonView>();
    EXPECT_EQ(ok->Text(), "Fine");
    // Lets the popup finish showing before its button is clicked.
    RunSeconds(0.5);
    ok->Click();
    // The click only starts the hide; the accept callback is held back until the popup has gone.
    EXPECT_TRUE(moments->seen.empty());
    RunSeconds(0.5);
    EXPECT_EQ(moments->seen, (std::vector<std::string>{"accepted"}));
    EXPECT_EQ(service->PopupCount(), 0);
}

TEST_F(ViewsTest, AViewLoadedButNotShownIsInvisibleAndLetsTapsThrough) {
    // Takes the turn, so that the second popup is loaded but has to wait.
    Enqueue<TestPopupQueue>();
    Ref<TestPopupQueue2> waiting = Enqueue<TestPopupQueue2>();
    auto* group = waiting->GetComponent<engine::ui::CanvasGroup>();
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
    EXPECT_FALSE(group->BlocksRaycasts());
    // Show on a shown view and hide on a hidden one do nothing.
    waiting->Hide();
    EXPECT_FALSE(waiting->IsShown());
}

TEST_F(ViewsTest, AnUnknownAddressFailsTheRequestAndChangesNothing) {
    // A configuration whose address has no asset behind it, to make the load itself fail.
    struct Missing : AAssetConfig {
        std::string TemplateAddress() const override { return "ui/service/NoSuchView"; }
        bool IsReusable() const override { return true; }
    };
    // Keeps the task instead of reading its result, because a failed request has no view to
    // answer.
    engine::Task<Ref<AUIView>> push = Finish(service->PushPopupAsync(std::make_shared<Missing>()));
    EXPECT_TRUE(push.IsFaulted());
    EXPECT_EQ(service->PopupCount(), 0);
    EXPECT_FALSE(LayerShown());
    EXPECT_TRUE(Logged("Addressables failed loading asset at address [ui/service/NoSuchView]"));
}

TEST_F(ViewsTest, AResetDestroysTheRootAndTheNextStartBuildsAnother) {
    Ref<UIRoot> root = service->Root();
    Push<TestPopupStack>();
    service->ResetService();
    // The root is destroyed over the next frames; the Ref then tests false although the variable
    // still exists.
    RunFrames(2);
    EXPECT_FALSE(root);
    EXPECT_EQ(service->GetPopupController()->PopupCount(), 0);
    Finish(service->AsyncInit());
    EXPECT_TRUE(service->Root());
    EXPECT_NE(service->Root(), root.Get());

    // With the root switched off the service starts with nothing.
    UIServiceSettings::Instance().createUIRoot = false;
    // Created directly rather than through Start, so it does not get registered next to the
    // fixture's service.
    UIService& bare = engine::New<UIService>();
    EXPECT_TRUE(Finish(bare.AsyncInit()).IsSucceeded());
    EXPECT_FALSE(bare.Root());
    EXPECT_FALSE(bare.GetPageController());
    // The settings are shared by the whole process, so later tests would get no root if this
    // stayed off.
    UIServiceSettings::Instance().createUIRoot = true;
}

}  // namespace
}  // namespace pellwick::ui

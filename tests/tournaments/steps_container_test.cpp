// The steps strip of the tournament screens over real scene objects: the markers' states for a
// week of seven steps, the bar's fill, and the end of a step played once per step.
#include <gtest/gtest.h>

#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "inventory/inventory_fixture.h"
#include "tournaments/ui/steps_container.h"

namespace game::tournaments {
namespace {

using engine::SceneObject;
using State = TournamentStepUI::UIState;

// Builds a steps strip from bare scene objects: an inactive marker with four images and a label as
// the template, a parent for the markers, and a bar. The tests call InitSteps to lay out the
// markers around a current step, then SetStepFinished to end a step, and let time pass before they
// read the result. States gives the markers' states in strip order. The tournament has an id and
// an empty configuration, which is enough for seven steps.
class StepsContainerTest : public game::testing::TypedInventoryTest {
protected:
    static SceneObject& UIObject(std::string name, engine::Transform* parent = nullptr) {
        return SceneObject::Create(std::move(name), engine::TypeOf<engine::ui::RectTransform>(), parent);
    }
    void SetUp() override {
        TypedInventoryTest::SetUp();
        root = &UIObject("Strip");
        auto& marker = UIObject("Marker", &root->GetTransform());
        auto& step = marker.AddComponent<TournamentStepUI>();
        // Makes each image a child of the marker, so the template holds all that its step
        // component refers to.
        const auto image = [&](const char* name) {
            return engine::Ref<engine::ui::Image>(
                &UIObject(name, &marker.GetTransform()).AddComponent<engine::ui::Image>());
        };
        step.passedImage = image("Passed");
        step.calendarImage = image("Calendar");
        step.lockedImage = image("Locked");
        step.checkMarkImage = image("Check");
        step.stepLabel = engine::Ref<engine::ui::Text>(
            &UIObject("Label", &marker.GetTransform()).AddComponent<engine::ui::Text>());
        // Hidden because it is the template; otherwise an eighth marker would show beside the
        // seven steps.
        marker.SetActive(false);
        strip = &root->AddComponent<StepsContainer>();
        strip->stepUITemplate = engine::Ref<SceneObject>(&marker);
        strip->stepParent = engine::Ref<engine::Transform>(&UIObject("Markers", &root->GetTransform()).GetTransform());
        strip->stepBar = engine::Ref<engine::ui::Image>(
            &UIObject("Bar", &root->GetTransform()).AddComponent<engine::ui::Image>());
        TournamentData data;
        data.Id = "weekly";
        tournament = std::make_shared<Tournament>(data, gamedata::TournamentConfig{}, TournamentSchedule{});
    }
    void TearDown() override {
        // The strip and its markers go with root, before the base fixture is torn down.
        engine::Object::DestroyImmediate(root);
        TypedInventoryTest::TearDown();
    }
    std::vector<State> States() const {
        std::vector<State> states;
        for (const auto& step : strip->Steps()) states.push_back(step->State());
        return states;
    }
    SceneObject* root = nullptr;
    StepsContainer* strip = nullptr;
    TournamentPtr tournament;
};

TEST_F(StepsContainerTest, StepsBeforeTheCurrentArePassedAndLaterOnesLocked) {
    strip->InitSteps(*tournament, 3);
    EXPECT_EQ(States(), (std::vector<State>{State::Passed, State::Passed, State::Current, State::Locked,
                                            State::Locked, State::Locked, State::Locked}));
    EXPECT_EQ(strip->Steps()[2]->stepLabel->GetText(), "3");
    EXPECT_EQ(strip->Steps()[3]->stepLabel->GetText(), "");
    // The bar runs from the first marker to the last, so seven steps have six gaps, and step 3 has
    // crossed two of them: (3 - 1) / (7 - 1).
    EXPECT_FLOAT_EQ(strip->stepBar->FillAmount(), 2.0f / 6.0f);

    // Building again reuses the markers.
    const auto first = strip->Steps().front().Get();
    strip->InitSteps(*tournament, 7);
    EXPECT_EQ(strip->Steps().size(), 7u);
    EXPECT_EQ(strip->Steps().back()->State(), State::Current);
    // The old marker is looked for anywhere in the list, so the check holds even if reuse changes
    // its place.
    EXPECT_NE(std::find_if(strip->Steps().begin(), strip->Steps().end(),
                           [first](const auto& step) { return step.Get() == first; }),
              strip->Steps().end());
    // One step has no gaps, and the usual ratio would be 0 / 0, so this case needs an answer of
    // its own.
    EXPECT_FLOAT_EQ(StepsContainer::Fill(1, 1), 1.0f) << "a single step is a full bar";
}

TEST_F(StepsContainerTest, TheEndOfAStepPlaysOncePerStep) {
    strip->InitSteps(*tournament, 3);
    strip->SetStepFinished(7, 3);
    // The end of a step plays over time, so the states are read after three seconds. By then the
    // bar has moved on by one gap, from 2/6 to 3/6, and is compared with a small tolerance.
    PassSeconds(3);
    EXPECT_EQ(strip->Steps()[2]->State(), State::Passed);
    EXPECT_EQ(strip->Steps()[3]->State(), State::Current);
    EXPECT_EQ(strip->Steps()[3]->stepLabel->GetText(), "4");
    EXPECT_NEAR(strip->stepBar->FillAmount(), 3.0f / 6.0f, 1e-4);

    // The same step again plays nothing: a marker set back stays as it is.
    strip->Steps()[2]->SetStep(3, 3);
    strip->SetStepFinished(7, 3);
    PassSeconds(3);
    EXPECT_EQ(strip->Steps()[2]->State(), State::Current);

    // The last step only turns passed.
    strip->InitSteps(*tournament, 7);
    // Step 7 has not been played yet, so its end does run, but there is no eighth marker to make
    // current.
    strip->SetStepFinished(7, 7);
    PassSeconds(3);
    EXPECT_EQ(strip->Steps()[6]->State(), State::Passed);
}

}  // namespace
}  // namespace game::tournaments

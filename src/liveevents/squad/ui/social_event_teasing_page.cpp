/*
 * Runs a countdown to a live event's start while its page is open, and opens the rules pop-up on a
 * click. Opening stores the payload's parameter, which feeds both the countdown and the click
 * handler. The countdown is a coroutine holding a plain pointer to the page, so closing the page
 * stops it.
 */
#include "liveevents/squad/ui/social_event_teasing_page.h"

#include "core/time/time_manager.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/widgets/button.h"
#include "events/rolling/rolling_timer.h"
#include "rewards/widgets/reward_display_helpers.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::liveevents {

using uiflow::UIFlowManager;
using uiflow::UIIds;

void SocialEventTeasingPage::OnOpen(const uiflow::Payload& payload) {
    // Removing before adding keeps a single handler on the button when the page is opened again
    // without a close.
    if (infoButton) {
        infoButton->onClick.Remove(this, &SocialEventTeasingPage::OnClickInfoButton);
        infoButton->onClick.Add(this, &SocialEventTeasingPage::OnClickInfoButton);
    }
    // Cleared first, so a payload of another type leaves no event over from the previous opening.
    _openParam.reset();
    if (const auto* param = payload.TryAs<SocialEventTeasingOpenParam>()) _openParam = *param;
    InitTimer(_openParam);
}

void SocialEventTeasingPage::InitTimer(const std::optional<SocialEventTeasingOpenParam>& param) {
    RemainingTime* text = remainingTime.Get();
    if (!text) return;
    text->SetText("");
    if (!param || !param->liveEvent || !param->liveEvent->Timer) return;
    // An event that has already started gets no routine, and its text stays blank.
    if (param->liveEvent->Timer->GetSecondsBeforeStart() <= 0) return;
    _timerRoutine.Stop();
    _timerRoutine = TimerRoutine(this, *param);
}

// Takes the parameter by value because the coroutine outlives the call that starts it and reads
// the event again after each wait.
engine::Routine SocialEventTeasingPage::TimerRoutine(SocialEventTeasingPage* page,
                                                     SocialEventTeasingOpenParam param) {
    if (!param.liveEvent || !param.liveEvent->Timer) co_return;
    while (UIFlowManager::IsOpened(page->Id())) {
        events::LiveTimer* timer = param.liveEvent->Timer.Get();
        if (!timer) co_return;
        const int64_t left = timer->GetSecondsBeforeStart();
        if (RemainingTime* text = page->remainingTime.Get())
            text->SetText(TimeManager::FormatTimeShort(left));
        // The wait is worked out anew from the seconds left, so the refresh pace can change as the
        // start nears.
        co_await engine::WaitSeconds(std::chrono::duration<double>(
            TimeManager::GetUpdateDelay(engine::TimeSpan::FromSeconds(double(left)))));
    }
}

void SocialEventTeasingPage::OnClickInfoButton() {
    if (!_openParam || !_openParam->liveEvent) return;
    UIFlowManager::OpenElement(UIIds::PopUpSquadEventInfosRules,
                               uiflow::Payload::Share(_openParam->liveEvent));
}

void SocialEventTeasingPage::OnClose(const uiflow::Payload&) {
    if (infoButton) infoButton->onClick.Remove(this, &SocialEventTeasingPage::OnClickInfoButton);
    _timerRoutine.Stop();
}

void SocialEventTeasingPage::OnDestroy() {
    if (infoButton) infoButton->onClick.Remove(this, &SocialEventTeasingPage::OnClickInfoButton);
}

REGISTER_TYPE(SocialEventTeasingPage, engine::Behaviour) {
    using T = SocialEventTeasingPage;
    type.Field("infoButton", &T::infoButton);
    type.Field("remainingTime", &T::remainingTime);
    type.Field("uiFlowElement", &T::uiFlowElement, engine::Optional);
    type.Method("OnClickInfoButton", &T::OnClickInfoButton);
}

}  // namespace game::liveevents

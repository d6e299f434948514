/*
 * Drives one rename from the opened popup to the server's answer. OnOpen fills the entry and
 * ChooseValidButton wires one button, free or priced; its click passes the local checks into
 * TryChangeName, a coroutine that blocks input, awaits the name manager and ends in a success
 * status or in ShowError. ShowStatus is where one status replaces another, so it also stops the
 * pending hide and withdraws the last refusal text. The click handler reads the profile and the
 * entry again, because both may have changed since the popup opened.
 */
#include "social/ui/custom_name_popup.h"

#include <fmt/format.h>

#include "collection/limited_input_field.h"
#include "collection/player_name_manager.h"
#include "core/analytics/custom_analytics_manager.h"
#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/text/utf.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/input_field.h"
#include "extensions/tasks/tasks_extensions.h"
#include "inventory/inventory_manager.h"
#include "inventory/inventory_manager_analytics.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "shop/prices/purchase_price.h"
#include "shop/shop_manager.h"
#include "social/game/social_events.h"
#include "social/ui/screen_helpers.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::social {

namespace ps = pellwick::social;
using uiflow::UIFlowManager;

// A manager set on the field wins over the running one. The result can be null, so callers test it
// and fall back, for instance to a minimum of 1 character.
characters::PlayerNameManager* CustomNamePopup::Names() const {
    if (_playerNameManager) return _playerNameManager.Get();
    return RunningManager<characters::PlayerNameManager>();
}

void CustomNamePopup::Start() {
    characters::PlayerNameManager* names = Names();
    // Without a manager or a price the cost stays 0. The same number feeds the label, the CanBuy
    // check and SpendGems, so the three agree.
    const auto price = names ? names->GetRenamePurchasePrice() : nullptr;
    _gemPurchasePrice = price ? price->Price : 0;
    if (_buttonPriceText) _buttonPriceText->SetText(fmt::format("{}", _gemPurchasePrice));
}

// A payload without a profile leaves the entry and the remembered name as they were, but the
// button, the length check and the input state are still set up again.
void CustomNamePopup::OnOpen(const uiflow::Payload& payload) {
    if (auto profile = payload.TryShare<QuorvaneSocialProfile>()) {
        _profile = profile;
        _currentCoachName = screens::Text(profile->userName);
        if (_coachNameInput) {
            const characters::PlayerNameManager* names = Names();
            _coachNameInput->Init(_currentCoachName, names ? names->MinCharacterCount() : 1,
                                  names ? names->MaxCharacterCount() : 12);
            // Removing first keeps a single subscription when the popup is opened again without a
            // close in between.
            _coachNameInput->OnValueChange.Remove(this, &CustomNamePopup::OnEntryChanged);
            _coachNameInput->OnValueChange.Add(this, &CustomNamePopup::OnEntryChanged);
        }
    }
    ChooseValidButton();
    // Run once by hand, since _canChangeName must match the text already in the entry before the
    // player edits anything.
    OnEntryChanged(_coachNameInput ? _coachNameInput->value() : std::string());
    EnableInput(true);
}

void CustomNamePopup::OnClose(const uiflow::Payload&) {
    if (_coachNameInput)
        _coachNameInput->OnValueChange.Remove(this, &CustomNamePopup::OnEntryChanged);
}

// Runs on open and after each successful rename, because a success can use up the last free change
// and move the popup from the free button to the priced one.
void CustomNamePopup::ChooseValidButton() {
    // The handler leaves the earlier button before the new choice, so a button that is chosen
    // again does not hold it twice.
    if (_validNameButton)
        _validNameButton->onClick.Remove(this, &CustomNamePopup::OnValidNameButtonClick);
    screens::SetActive(_buttonFree, false);
    screens::SetActive(_buttonPrice, false);
    characters::PlayerNameManager* names = Names();
    const bool free = names && names->CanChangeNameForFree();
    if (free && _freeCountText) {
        const int32_t left = names->GetRemainingFreeChange();
        // Only a count of exactly 1 takes the singular term; a count of 3 takes the plural with
        // VALUE replaced by 3.
        const char* term = left == 1 ? X_REMAINING_KEY_SINGULAR : X_REMAINING_KEY_PLURAL;
        _freeCountText->SetText(uiflow::Localize::Translate(term, "VALUE", std::to_string(left)));
    }
    _validNameButton = free ? _buttonFree : _buttonPrice;
    screens::SetActive(_validNameButton, true);
    if (_validNameButton)
        _validNameButton->onClick.Add(this, &CustomNamePopup::OnValidNameButtonClick);
}

// Length is counted in UTF-16 units, not bytes: a character outside the basic plane counts as 2.
// With a minimum of 3, "ab" gives 2, and the click is then refused.
void CustomNamePopup::OnEntryChanged(std::string text) {
    characters::PlayerNameManager* names = Names();
    const size_t minimum = names ? names->MinCharacterCount() : 1;
    _canChangeName = engine::Utf16Length(text) >= minimum;
}

void CustomNamePopup::EnableInput(bool enabled) {
    screens::SetActive(_raycastBlocker, !enabled);
    screens::SetActive(_backButton, enabled);
}

// The blocker's active state is the record of whether input is taken, so a popup set up without a
// blocker reports true at all times.
bool CustomNamePopup::InputEnabled() const {
    return !_raycastBlocker || !_raycastBlocker->ActiveSelf();
}

void CustomNamePopup::OnValidNameButtonClick() {
    // The player's own profile is renamed, whatever profile the popup was opened with.
    _profile = screens::PlayerProfile();
    if (_profile) _currentCoachName = screens::Text(_profile->userName);
    const std::string entry = _coachNameInput ? _coachNameInput->value() : std::string();
    // Compared before the length check, so an unchanged name is reported as unchanged even when it
    // is too short. The match is exact: a different case counts as a new name here.
    if (entry == _currentCoachName) {
        screens::FlyingText(uiflow::Localize::Translate(NAMES_NO_CHANGE_KEY));
        return;
    }
    if (!_canChangeName) {
        screens::FlyingText(uiflow::Localize::Translate(NOT_ENOUGH_CHARACTERS_KEY));
        return;
    }
    characters::PlayerNameManager* names = Names();
    if (names && names->CanChangeNameForFree()) {
        // The free path passes no callback, so its success spends nothing.
        pellwick::extensions::TasksExtensions::HandleBackgroundException(TryChangeName(nullptr));
        return;
    }
    auto* shop = RunningManager<ShopManager>();
    const GemsPurchasePrice price(_gemPurchasePrice);
    // CanBuy only gates the attempt. The callback runs later, after an OK status, hence the tested
    // Ref instead of a bare pointer.
    if (shop && shop->CanBuy(&price)) {
        pellwick::extensions::TasksExtensions::HandleBackgroundException(
            TryChangeName([self = engine::Ref<CustomNamePopup>(this)] {
                if (self) self->SpendGems();
            }));
        return;
    }
    if (auto* sound = RunningManager<uiflow::SoundManager>()) sound->PlayUIFailSound();
    UIFlowManager::TryUpdatePayloadForOpenedConfig(uiflow::UILayerIds::PopupsLayer, {});
    UIFlowManager::OpenElement(uiflow::UIIds::PopupNotEnoughGemEventVariant, {},
                               uiflow::OpenType::DEFAULT);
}

engine::Task<void> CustomNamePopup::TryChangeName(std::function<void()> onSuccess) {
    // Input is blocked before the first suspension, so a second click cannot start another rename
    // while this one waits. Success, refusal and a caught exception all reach the matching call at
    // the end.
    EnableInput(false);
    // A duration of -1 starts no hide timer: the waiting status stays until the outcome replaces
    // it.
    ShowStatus(_waitingAnimation.Get(), -1);
    // Copied before the await, so the server and the analytics get the same name.
    const std::string name = _coachNameInput ? _coachNameInput->value() : std::string();
    characters::PlayerNameManager* names = Names();
    ps::RequestResponse response;
    // This code remains when no answer comes. ShowError shows it as no connection, as it does for
    // every code but INVALID_ARGUMENT.
    response.code = ps::RequestResponseCode::NO_CONNECTION;
    bool answered = false;
    try {
        if (names) {
            response = co_await names->TryChangeCoachName(name);
            answered = true;
        }
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("[TryChangeName] the rename failed: ") + error.what(),
                           LogEmitter());
    }
    if (!answered && _profile) {
        // The call gave no answer: the old name stays, on the profile and in the entry.
        _profile->userName = _currentCoachName;
        if (_coachNameInput && _coachNameInput->inputField)
            _coachNameInput->inputField->SetTextWithoutNotify(_currentCoachName);
    }
    if (response.status != ps::ResponseStatus::OK) {
        ShowError(response);
    } else {
        ShowStatus(_validateAnimation.Get(), FEEDBACK_STATUS_DURATION);
        ChooseValidButton();
        // The event carries the name read from the profile after the answer, while the analytics
        // get the text that was sent.
        if (_profile) _currentCoachName = screens::Text(_profile->userName);
        if (events::EventBus* bus = screens::Bus())
            bus->DispatchEvent(PlayerNameUpdatedEvent(_currentCoachName), false);
        if (auto* analytics = RunningManager<CustomAnalyticsManager>())
            analytics->ChangeNameAnalytics(name);
        if (onSuccess) onSuccess();
    }
    EnableInput(true);
}

void CustomNamePopup::SpendGems() {
    auto* inventory = InventoryManager::Instance();
    if (!inventory) return;
    // Spending is the addition of a negative amount: a price of 50 adds -50 here, while costValue
    // below reports 50.
    std::vector<ResourcePtr> gems{InventoryResourceFactory::ResourceFromResourceId(
        "currency_hardcurrency", -_gemPurchasePrice)};
    RewardsVisibilityParams visibility;
    visibility.hideResourcePackAnalytics = true;
    InventoryAnalyticsParams analytics;
    analytics.location = "custom_name_popup";
    analytics.source = "rename";
    analytics.costType = "Gems";
    analytics.costValue = float(_gemPurchasePrice);
    if (const auto* items = inventory->Analytics())
        analytics.funnelId = items->LastInventoryItemsAnalytics().FunnelId();
    inventory->AddResourcesToInventory(gems, visibility, std::move(analytics));
}

void CustomNamePopup::ShowError(const ps::RequestResponse& response) {
    const bool wrongName = response.code == ps::RequestResponseCode::INVALID_ARGUMENT;
    ShowStatus(wrongName ? _wrongNameAnimation.Get() : _noConnectionAnimation.Get(),
               FEEDBACK_STATUS_DURATION);
    // The message is used as a localization term, not as display text. If it is empty or has no
    // translation, the status animation alone tells of the failure.
    const std::string term = screens::Text(response.message);
    if (term.empty() || !uiflow::Localize::CanTranslate(term)) return;
    std::string text = uiflow::Localize::Translate(term);
    if (response.parameters) {
        for (const auto& [key, value] : *response.parameters) {
            const std::string tag = "{[" + key + "]}";
            // The search resumes after the inserted value, so a value that contains the tag itself
            // cannot loop for ever. With key MIN and value 3, "at least {[MIN]}" becomes "at least
            // 3".
            for (size_t at = text.find(tag); at != std::string::npos;
                 at = text.find(tag, at + value.size()))
                text.replace(at, tag.size(), value);
        }
    }
    screens::FlyingText(text);
    // Stored only after the ShowStatus call above, which withdraws whatever text is held here.
    _shownRefusal = std::move(text);
}

void CustomNamePopup::ShowStatus(engine::SceneObject* status, float duration) {
    if (!_shownRefusal.empty()) {
        screens::WithdrawFlyingText(_shownRefusal);
        _shownRefusal.clear();
    }
    if (_currentAnimation) {
        // The earlier status may still have its hide timer running, which would then hide the new
        // one: a 2.7 s timer started at 0 s would cut short a status shown at 1 s.
        StopRoutines();
        if (auto* player = _currentAnimation->GetComponent<engine::animation::ClipPlayer>())
            player->Play(_hideStatusAnimationClip);
    }
    _currentAnimation = engine::Ref<engine::SceneObject>(status);
    if (!status) return;
    status->SetActive(true);
    if (auto* player = status->GetComponent<engine::animation::ClipPlayer>())
        player->Play(_displayStatusAnimationClip);
    if (duration != -1) HideFeedbackStatusAfterCooldown(duration);
}

engine::Routine CustomNamePopup::HideFeedbackStatusAfterCooldown(float delay) {
    // The delay is given in seconds and cut to whole milliseconds: 2.7 becomes 2700.
    co_await engine::Delay(std::chrono::milliseconds(int(delay * 1000)));
    if (_currentAnimation) {
        if (auto* player = _currentAnimation->GetComponent<engine::animation::ClipPlayer>())
            player->Play(_hideStatusAnimationClip);
    }
    // Cleared so that CurrentStatus() returns null once the status is hidden and the next
    // ShowStatus does not play the hide clip again.
    _currentAnimation = {};
}

// The Optional fields are ones the popup works without: with no _playerNameManager, for example,
// Names() turns to the running manager.
REGISTER_TYPE(CustomNamePopup, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Social.CustomNamePopup");
    type.Field("_coachNameInput", &CustomNamePopup::_coachNameInput);
    type.Field("_buttonPrice", &CustomNamePopup::_buttonPrice);
    type.Field("_buttonPriceText", &CustomNamePopup::_buttonPriceText, engine::Optional);
    type.Field("_freeCountText", &CustomNamePopup::_freeCountText, engine::Optional);
    type.Field("_buttonFree", &CustomNamePopup::_buttonFree);
    type.Field("_displayStatusAnimationClip", &CustomNamePopup::_displayStatusAnimationClip);
    type.Field("_hideStatusAnimationClip", &CustomNamePopup::_hideStatusAnimationClip);
    type.Field("_waitingAnimation", &CustomNamePopup::_waitingAnimation);
    type.Field("_validateAnimation", &CustomNamePopup::_validateAnimation);
    type.Field("_wrongNameAnimation", &CustomNamePopup::_wrongNameAnimation);
    type.Field("_noConnectionAnimation", &CustomNamePopup::_noConnectionAnimation);
    type.Field("_backButton", &CustomNamePopup::_backButton, engine::Optional);
    type.Field("_raycastBlocker", &CustomNamePopup::_raycastBlocker, engine::Optional);
    type.Field("_playerNameManager", &CustomNamePopup::_playerNameManager, engine::Optional);
}

}  // namespace game::social

/*
 * Turns the losses, rewards and chests queued in the reward manager into a list of cards, plays
 * them one after the other, then closes the page or hands over to the screens saved for
 * afterwards. Opening starts one coroutine that copies the inventory snapshot, applies the losses
 * to that copy, builds the cards and awaits the processor of each showable card. Cards can be
 * inserted while the list is being walked, so the walk goes by index over a member list. The click
 * counter and the playing flag are how Update and EndAnim release the waiting coroutines. The
 * snapshot has to exist before the losses are applied, and the losses come before the cards are
 * built.
 */
#include "rewards/page/reward_page.h"

#include <algorithm>

#include "core/events/event_bus_scriptable.h"
#include "core/events/game_bus.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/safe_rewards/safe_rewards_service.h"
#include "inventory/user_data_snapshots.h"
#include "inventory/xp_events.h"
#include "progression/training/training_manager.h"
#include "rewards/chests/chest_assets_center.h"
#include "rewards/infos/reward_processors.h"
#include "rewards/page/recap.h"
#include "rewards/page/reward_cards.h"
#include "services/core/services_manager.h"
#include "ui/flow/page_navigation.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/service/input/game_input.h"

namespace game::rewards {
namespace {

using uiflow::UIFlowManager;
using uiflow::UIIds;
using uiflow::UILayerIds;

UserDataSnapshotsManager* Snapshots() { return RunningManager<UserDataSnapshotsManager>(); }

/// The card of a currency that stands for a duplicate of `itemId`, taken out of `pool`.
std::shared_ptr<Info> TakeConversion(std::vector<std::shared_ptr<Info>>& pool,
                                     const std::string& itemId) {
    // The two ids may differ by the "skin_" prefix on either side: a card from "skin_12" matches
    // item "12", and a card from "12" matches item "skin_12". The 5 is the length of that prefix.
    for (auto it = pool.begin(); it != pool.end(); ++it) {
        const std::string& from = (*it)->currencyInfo->FromDuplicatedResourceId();
        if (from == itemId || (from.starts_with("skin_") && from.substr(5) == itemId) ||
            ("skin_" + from) == itemId) {
            // The pointer is copied before the erase, which invalidates the iterator. Taking the
            // card out of the pool keeps a second duplicate of the same id from getting this card
            // again.
            std::shared_ptr<Info> found = *it;
            pool.erase(it);
            return found;
        }
    }
    return nullptr;
}

/// Takes the closed page's entry out of the page history, where the page that it handed over to
/// left it when opened over it: a finished reward page never comes back by the history, and the
/// next one opens without a close of it. The layer's last closed page stays as it was.
void ForgetClosedRewardPage() {
    uiflow::UIConfig* config = nullptr;
    // An open page, or one with a negative index, is left alone, so calling this without a closed
    // entry does nothing.
    if (!UIFlowManager::TryGetConfig(UIIds::RewardPage, config) || !config || config->Opened() ||
        config->Index() < 0)
        return;
    uiflow::ConfigOpenDescriptor lastClosed;
    // Read before the removal and written back after it, so whatever the removal does to this
    // value does not last.
    const bool hadLast = UIFlowManager::TryGetLastClosedConfig(UILayerIds::PageLayer, lastClosed);
    UIFlowManager::RemoveElement(*config);
    if (hadLast && lastClosed.config)
        UIFlowManager::SetLastClosedConfig(UILayerIds::PageLayer, *lastClosed.config,
                                           lastClosed.payload);
}

}  // namespace

// ---- Tap label and background ----

TapToLabelAnimator::TapToLabelAnimator(engine::animation::Animator* animator, int layer,
                                       engine::ui::Text* label)
    : _animator(animator), _animatorLayer(layer), _label(label) {}

// Changes only the text, so the hint can be reworded without showing it or restarting its
// animation.
void TapToLabelAnimator::SetLabel(const std::string& text) {
    if (_label) _label->SetText(text);
}

void TapToLabelAnimator::Show(const std::string& text) {
    SetLabel(text);
    if (_label) _label->GetSceneObject().SetActive(true);
    // The state is looked up first, so with an animator that lacks it the label still appears,
    // just without the animation.
    if (_animator && _animator->HasState("TapToSpawn", _animatorLayer))
        _animator->Play("TapToSpawn", _animatorLayer);
}

void TapToLabelAnimator::Hide() {
    if (_label) _label->GetSceneObject().SetActive(false);
    if (_animator && _animator->HasState("Wait", _animatorLayer))
        _animator->Play("Wait", _animatorLayer);
}

// Clears the confetti as well, which SetBackgroundPerRarity does not do for a valid index:
// confetti turned on for a card stays until this runs or it is turned off explicitly.
void RewardBackgroundController::SetDefaultBackground() {
    for (const auto& background : _backgroundPerRarity)
        if (background) background->SetActive(false);
    for (const auto& confetti : _legendaryConfettis)
        if (confetti) confetti->SetActive(false);
    if (_defaultBackground) _defaultBackground->SetActive(true);
}

void RewardBackgroundController::SetBackgroundPerRarity(int rarityIndex) {
    // With four backgrounds the valid indexes are 0 to 3; -1 or 4 gives the default background.
    // The sign is tested first because a negative value cast to size_t becomes huge.
    if (rarityIndex < 0 || size_t(rarityIndex) >= _backgroundPerRarity.size()) {
        SetDefaultBackground();
        return;
    }
    // Empty slots are skipped but keep their place, so a position in the list still equals its
    // rarity index.
    for (size_t i = 0; i < _backgroundPerRarity.size(); ++i)
        if (_backgroundPerRarity[i]) _backgroundPerRarity[i]->SetActive(int(i) == rarityIndex);
    if (_defaultBackground) _defaultBackground->SetActive(false);
}

void RewardBackgroundController::ShowLegendaryConfettis(bool shown) {
    for (const auto& confetti : _legendaryConfettis)
        if (confetti) confetti->SetActive(shown);
}

// ---- Life ----

void RewardPage::Awake() {
    uiflow::AUIFlowBehaviour::Awake();
    // TapToLabel() dereferences this pointer without a check, so nothing may ask for the label
    // before Awake has run.
    _tapToLabelAnimator =
        std::make_unique<TapToLabelAnimator>(_animator.Get(), TAP_TO_LAYER, _tapToLabel.Get());
    _tapToLabelAnimator->Hide();
    if (_closeButton) _closeButton->onClick.Add(this, &RewardPage::OnCloseClicked);
    // The hint is a button of its own: on a card that waits for its continue button it goes on
    // as that button does.
    if (_tapToLabel)
        if (auto* hint = _tapToLabel->GetComponent<engine::ui::Button>())
            hint->onClick.Add(this, &RewardPage::OnTapLabelClicked);
    // The cards count with the page's sounds.
    if (_rewardItemDisplayer && !_rewardItemDisplayer->_rewardPageSound)
        _rewardItemDisplayer->_rewardPageSound = _rewardPageSound;
    // Each side of a choice gets a pointer back to the page. The page's sound fills in only where
    // a side's displayer has none of its own.
    if (ChoosableRewardDisplayer* choice = _choosableRewardDisplayer.Get()) {
        for (const auto& side : choice->itemsDisplayer) {
            if (!side) continue;
            side->page = this;
            if (RewardItemDisplayer* counted = side->rewardItemDisplayer.Get())
                if (!counted->_rewardPageSound) counted->_rewardPageSound = _rewardPageSound;
        }
    }
    // OnDestroy has to remove this listener with the same state, id and callback.
    if (UIFlowManager::ConfigsSet())
        UIFlowManager::AddListener(UIFlowManager::State::Close, UIIds::RecapPopup,
                                   uiflow::CallbackDelegate(this, &RewardPage::OnRecapClosed));
    if (events::EventBus* bus = events::GameBus())
        bus->AddListener(this, &RewardPage::OnBoughtGems);
    CreateProcessors();
}

// Undoes the registrations of Awake, so that neither the flow manager nor the event bus keeps
// calling a destroyed page.
void RewardPage::OnDestroy() {
    if (UIFlowManager::ConfigsSet())
        UIFlowManager::RemoveListener(UIFlowManager::State::Close, UIIds::RecapPopup,
                                      uiflow::CallbackDelegate(this, &RewardPage::OnRecapClosed));
    if (events::EventBus* bus = events::GameBus())
        bus->RemoveListener(this, &RewardPage::OnBoughtGems);
    uiflow::AUIFlowBehaviour::OnDestroy();
}

void RewardPage::CreateProcessors() {
    // The first slot stands for the whole set: once it is filled the rest have been made too,
    // which makes repeated calls harmless.
    if (_currencyInfoProcessor) return;
    // The type of the slot picks the class to create. The page is passed as the first constructor
    // argument and is also set as the owner; further arguments follow it.
    const auto make = [this]<class T, class... A>(engine::Ref<T>& slot, A&&... args) {
        T& processor = engine::New<T>(*this, std::forward<A>(args)...);
        processor.SetOwner(this);
        slot = &processor;
    };
    make(_currencyInfoProcessor);
    make(_gadgetInfoProcessor);
    make(_trainingInfoProcessor);
    make(_eventPowerInfoProcessor);
    make(_skinInfoProcessor);
    make(_emojiInfoProcessor);
    make(_coachIconInfoProcessor);
    make(_perkInfoProcessor);
    make(_permaBoostInfoProcessor);
    make(_chestInfoProcessor);
    // Takes the skin processor by reference, so it has to be made after that one.
    make(_vanityChestInfoProcessor, *_skinInfoProcessor);
    make(_choosableInfoProcessor);
    make(_recapInfoProcessor);
}

// Presses count only while the page is open. One press both advances the counter that WaitForClick
// watches and, when the current wait allows it, ends the animation.
void RewardPage::Update() {
    if (!_isOpen || !pellwick::input_system::GameInput::GetMouseButtonDown(0)) return;
    ++_clickCount;
    if (_clickToEnd) EndAnim();
}

// ---- Opening and closing ----

void RewardPage::OnOpen(const uiflow::Payload& payload) {
    if (const auto* params = payload.TryAs<RewardPageOpenParams>())
        _rewardsVisibilityParams = params->rewardsVisibilityParams;
    if (vipRewardDisplayer) vipRewardDisplayer->OnOpen();
    if (engine::animation::Animator* animator = _animator.Get()) {
        // The rebind goes before the two plays, which set the starting states of the base and
        // reward layers.
        animator->Rebind();
        Play("Open", BASE_LAYER);
        Play(RewardPageAnimName::WAITING_REWARD, REWARD_LAYER);
    }
    // Stays hidden while cards play; OpenAllRoutine shows it again after the last one.
    if (_closeButton) _closeButton->GetSceneObject().SetActive(false);
    _isOpen = true;
    // A routine left from an earlier opening is stopped first, otherwise two of them would walk
    // the same card list and index.
    _openingRoutine.Stop();
    _openingRoutine = OpenAllRoutine();
}

// The opening routine is not stopped here, because the close can come from inside it: ShowInfo
// ends by calling OnCloseClicked.
void RewardPage::OnClose(const uiflow::Payload&) {
    _isOpen = false;
    if (_tapToLabelAnimator) _tapToLabelAnimator->Hide();
    if (InventoryManager* inventory = InventoryManager::Instance())
        inventory->ResetDuplicatedItems();
}

void RewardPage::InitSnapshot() {
    RewardManager* rewards = RewardManager::Instance();
    UserDataSnapshotsManager* snapshots = Snapshots();
    const int32_t offset = rewards ? rewards->SnapshotOffset() : 0;
    // Only a positive offset asks for a stored snapshot. The result is deep-copied below because
    // the page changes its copy when it applies losses, and the stored one must keep its values.
    std::shared_ptr<UserDataSnapshot> taken =
        snapshots && offset > 0 ? snapshots->GetSnapshot(offset) : nullptr;
    // Without a counted grant the counters start from what the player holds now.
    _userDataSnapshot = taken ? taken->DeepCopy() : UserDataSnapshot::Create();
    // Cleared once used, so the next opening does not start its counters from this grant's
    // snapshot.
    if (rewards) rewards->ResetSnapshotOffset();
}

engine::Routine RewardPage::OpenAllRoutine() {
    InitSnapshot();
    _hadLevelUp = false;
    std::vector<std::shared_ptr<Info>> infos;
    co_await engine::NextFrame{};
    // Losses go before the gains, so the cards are built against a snapshot that is already
    // reduced.
    TakeAccountLossOnSnapshot();
    GetRewardInfo(infos);
    GetChestInfo(infos);
    if (auto* trainings = training::TrainingManager::Instance())
        trainings->UpdateTrainingsFromInventory();
    co_await ShowInfo(std::move(infos));
    // Matters when the page is still up, as after a level-up: the first pass through
    // OnCloseClicked only opened the popup and cleared the flag, so a tap on this button takes the
    // closing path.
    if (_closeButton) _closeButton->GetSceneObject().SetActive(true);
}

void RewardPage::TakeAccountLossOnSnapshot() {
    RewardManager* rewards = RewardManager::Instance();
    CurrencyManager* currencies = CurrencyManager::Instance();
    if (!rewards) return;
    // Runs until the queue returns null, so losses that are not currencies are taken out too,
    // though they change nothing. No card is made for a loss; it only moves the snapshot.
    while (ResourcePtr loss = rewards->GetNextLoss()) {
        if (!currencies || !currencies->IsCurrencyType(*loss)) continue;
        if (auto info = _currencyInfoProcessor->Process(loss))
            info->currencyInfo->AddDeltaToSnapshot();
    }
}

void RewardPage::GetRewardInfo(std::vector<std::shared_ptr<Info>>& infos) {
    RewardManager* rewards = RewardManager::Instance();
    if (!rewards) return;
    // The count is read once before the loop, so it does not matter how the queue's size changes
    // while packs are taken out. A null pack ends the loop early.
    for (size_t count = rewards->CurrentRewardCount(); count > 0; --count) {
        auto pack = rewards->GetNextReward();
        if (!pack) break;
        // Packs outside a chest pass no recap, so their cards are not gathered for one.
        FillInfos(infos, pack->itemModels, nullptr, gamedata::AvailabilitySource::Default);
    }
}

void RewardPage::GetChestInfo(std::vector<std::shared_ptr<Info>>& infos) {
    RewardManager* rewards = RewardManager::Instance();
    if (!rewards) return;
    for (size_t count = rewards->CurrentChestCount(); count > 0; --count) {
        auto chest = rewards->GetNextChest();
        if (!chest) break;
        // A vanity chest becomes a single card: its contents get no cards of their own here, and
        // no recap follows.
        if (auto vanity = _vanityChestInfoProcessor->Process(*chest)) {
            infos.push_back(std::move(vanity));
            continue;
        }
        auto chestInfo = _chestInfoProcessor->Process(*chest);
        if (!chestInfo) continue;
        auto recap = std::make_shared<RecapInfo>(*chest);
        // The chest's own card heads the recap list. For a chest whose contents make three plain
        // cards, the page gets five entries (chest, three cards, recap) and the recap lists four.
        recap->infos.push_back(chestInfo);
        infos.push_back(chestInfo);
        FillInfos(infos, chest->chestInventoryResources, recap.get(),
                  gamedata::AvailabilitySource::Default);
        // Processed only after FillInfos has added the contents to it, and pushed last so that it
        // plays after them.
        if (auto recapInfo = _recapInfoProcessor->Process(recap)) infos.push_back(recapInfo);
    }
}

void RewardPage::FillInfos(std::vector<std::shared_ptr<Info>>& target,
                           const std::vector<ResourcePtr>& resources, RecapInfo* recap,
                           gamedata::AvailabilitySource availabilitySource) {
    CreateProcessors();
    // These calls only collect the cards. The order in which the player sees them is set by the
    // appends further down.
    const auto perks = _perkInfoProcessor->Process(resources);
    std::vector<std::shared_ptr<Info>> currencies;
    std::vector<std::shared_ptr<Info>> conversions;
    // Currency cards that replace a duplicate are set aside. They are not appended with the other
    // currencies but are shown only behind the duplicate they belong to.
    for (auto& info : _currencyInfoProcessor->Process(resources))
        (info->currencyInfo->FromDuplicatedResourceId().empty() ? currencies : conversions)
            .push_back(info);
    const auto trainings = _trainingInfoProcessor->Process(resources);
    const auto gadgets = _gadgetInfoProcessor->Process(resources);
    const auto skins = _skinInfoProcessor->Process(resources);
    const auto coachIcons = _coachIconInfoProcessor->Process(resources);
    const auto permaBoosts = _permaBoostInfoProcessor->Process(resources);
    const auto emojis = _emojiInfoProcessor->Process(resources);
    const auto powers = _eventPowerInfoProcessor->Process(resources);

    // Kept apart from the page's list because the two differ: a replaced duplicate is in one and
    // not in the other.
    std::vector<std::shared_ptr<Info>> recapList;
    const auto append = [&](const std::vector<std::shared_ptr<Info>>& kind) {
        target.insert(target.end(), kind.begin(), kind.end());
        recapList.insert(recapList.end(), kind.begin(), kind.end());
    };
    // A duplicate is followed by the gems that replace it; the recap lists only the gems.
    const auto appendCollectibles = [&](const std::vector<std::shared_ptr<Info>>& kind) {
        // For a duplicate skin "7" with gems that came from "skin_7", the page gets two cards,
        // skin then gems, and the recap gets the gems alone. A duplicate without such gems is
        // listed in the recap as itself.
        for (const auto& info : kind) {
            target.push_back(info);
            std::shared_ptr<Info> gems;
            if (info->IsDuplicatedCollectible())
                gems = TakeConversion(conversions, info->ResourceId());
            if (gems) target.push_back(gems);
            recapList.push_back(info->IsDuplicatedCollectible() && gems ? gems : info);
        }
    };
    append(perks);
    append(currencies);
    append(trainings);
    append(gadgets);
    appendCollectibles(skins);
    appendCollectibles(coachIcons);
    append(permaBoosts);
    appendCollectibles(emojis);
    append(powers);
    // The processor reads no source from the Process call, so it is set on it beforehand, each
    // time, or the value of the previous call would remain.
    _choosableInfoProcessor->availabilitySource = availabilitySource;
    const auto choosables = _choosableInfoProcessor->Process(resources);
    // Choices are added to the page's list only, after all other kinds; the recap does not list
    // them.
    target.insert(target.end(), choosables.begin(), choosables.end());
    if (recap) recap->infos.insert(recap->infos.end(), recapList.begin(), recapList.end());
}

engine::Routine RewardPage::ShowInfo(std::vector<std::shared_ptr<Info>> infos) {
    if (_chestRewardDisplayer) _chestRewardDisplayer->Hide();
    UseChestTheme({});
    // Moved into the member because the Insert methods edit that list while this coroutine is
    // suspended in a card.
    _currentRewardList = std::move(infos);
    // The size is read again on each pass, so a card inserted at the next index during a showing
    // plays next. Iterators would not survive such an insertion.
    for (size_t i = 0; i < _currentRewardList.size(); ++i) {
        _currentRewardIndex = int(i);
        // A copy of the shared pointer, not a reference into the list: an insertion during Show
        // may reallocate the vector.
        const std::shared_ptr<Info> info = _currentRewardList[i];
        if (_highlightedRewardDisplayer) _highlightedRewardDisplayer->Hide();
        if (_rewardItemDisplayer) _rewardItemDisplayer->Hide();
        if (_choosableRewardDisplayer) _choosableRewardDisplayer->Hide();
        if (info->CanShow() && info->infoProcessor) co_await info->infoProcessor->Show(info);
        // A card and the gems that replace it count as one reward of the chest.
        ChestRewardDisplayer* chest = _chestRewardDisplayer.Get();
        if (chest && chest->ChestDisplayed()) {
            // Worked out after Show returns, so cards inserted during it are taken into account.
            const bool last = i + 1 >= _currentRewardList.size();
            // The conditional yields a temporary shared pointer whose life the const reference
            // extends, so it holds even when there is no next card.
            const auto& next = last ? nullptr : _currentRewardList[i + 1];
            const bool nextIsConversion = next && next->currencyInfo &&
                                          !next->currencyInfo->FromDuplicatedResourceId().empty();
            // For a duplicate, its gems and then a perk, nothing is removed after the duplicate,
            // one after the gems and one after the perk: three cards, two rewards. Cards that
            // cannot show still count.
            if (last || !nextIsConversion) chest->RemoveRewardCount(1);
        }
    }
    if (_rewardItemDisplayer) _rewardItemDisplayer->Hide();
    // The purchase shown is over.
    if (auto* safe =
            pellwick::services::ServicesManager::Instance().GetService<SafeRewardsService>(true))
        safe->SetSafety(false);
    // The end of the list takes the same path as a tap on the close button.
    OnCloseClicked();
}

void RewardPage::OnTapLabelClicked() {
    if (HighlightedRewardDisplayer* highlighted = _highlightedRewardDisplayer.Get())
        highlighted->TapToContinueAction();
}

void RewardPage::OnCloseClicked() {
    // A showing with a level-up passes here twice: the first call opens the popup and returns, a
    // later one, with the flag cleared, closes the page.
    if (_hadLevelUp) {
        // The level-up popup plays over the page and goes back, when the player taps on, to
        // the screens saved for after the page: the page layer's last screen is kept for it.
        _hadLevelUp = false;
        // Read before the popup opens and the end-game view closes, since closing a view can
        // replace the stored value.
        uiflow::ConfigOpenDescriptor lastClosed;
        const bool hadLast =
            UIFlowManager::TryGetLastClosedConfig(UILayerIds::PageLayer, lastClosed);
        UIFlowManager::OpenElement(UIIds::LevelUpPopup);
        if (UIFlowManager::IsOpened(UIIds::EndGameView))
            UIFlowManager::CloseElement(UIIds::EndGameView);
        if (hadLast && lastClosed.config)
            UIFlowManager::SetLastClosedConfig(UILayerIds::PageLayer, *lastClosed.config,
                                               lastClosed.payload);
        // On this path the page is not closed, the saved screens are not reopened and the new-xp
        // event is not sent.
        return;
    }
    // Saved screens come first. Only when none reopen does the last closed page come back, and not
    // if that page is the reward page itself.
    uiflow::ConfigOpenDescriptor lastClosed;
    const bool hadLast = UIFlowManager::TryGetLastClosedConfig(UILayerIds::PageLayer, lastClosed);
    // The page the reward page covered comes back by the page's close when it lies right under
    // it: opened again, it would be listed a second time with the closed reward page between.
    if (!RewardManager::TryReopenSavedUIConfigs() && hadLast && lastClosed.config &&
        lastClosed.config->Id() != UIIds::RewardPage)
        uiflow::LeavePageFor(UIIds::RewardPage, lastClosed.config->Id(), lastClosed.payload);
    // Comes after the next screens are requested, because EndShowing chooses between closing and
    // tidying the history by whether the page is still open.
    EndShowing();
    if (events::EventBus* bus = events::GameBus()) bus->DispatchEvent(AnnounceNewXpEvent{});
}

void RewardPage::EndShowing() {
    if (UIFlowManager::IsOpened(UIIds::RewardPage))
        UIFlowManager::CloseElement(UIIds::RewardPage);
    else
        ForgetClosedRewardPage();
}

// ---- Waits ----

engine::Routine RewardPage::WaitForEndAnimOrClick() {
    // Both flags are set before the first frame is awaited. EndAnim clears the first one, whether
    // it is called by name or by Update on a press; until then the loop keeps waiting.
    _playingAnim = true;
    _clickToEnd = true;
    while (_playingAnim) co_await engine::NextFrame{};
    // Withdrawn at once, so that a later press cannot cut short an animation that must play out.
    _clickToEnd = false;
}

engine::Routine RewardPage::WaitForEndAnim() {
    _playingAnim = true;
    // Presses are still counted during this wait, but they do not end it.
    _clickToEnd = false;
    while (_playingAnim) co_await engine::NextFrame{};
}

engine::Routine RewardPage::WaitForClick() {
    // Comparing with a remembered count ignores earlier presses and needs no flag to reset;
    // several waits can be released by the same press.
    const int64_t before = _clickCount;
    while (_clickCount == before) co_await engine::NextFrame{};
}

float RewardPage::GetFillAnimDuration(float value) const {
    // A fifth of a second per unit up to the cap: 5 gives 1 second, while 10 would give 2 and is
    // held to the default 1.7. The cap is reached at 8.5.
    return std::min(0.2f * value, _fillAnimDuration);
}

void RewardPage::ShowVanityChestFX() {
    if (_vanityChestRewardDisplayer) _vanityChestRewardDisplayer->ShowVanityChestFX();
}

void RewardPage::ShowLegendaryConfettis() {
    if (_rewardBackgroundController) _rewardBackgroundController->ShowLegendaryConfettis(true);
}

void RewardPage::Play(const char* state, int layer) {
    engine::animation::Animator* animator = _animator.Get();
    if (animator && animator->HasState(state, layer)) animator->Play(state, layer);
}

void RewardPage::PlaySound(RewardPageSoundCue cue) {
    if (_rewardPageSound) _rewardPageSound->Play(cue);
}

void RewardPage::ShowVip(bool shown) {
    if (!vipRewardDisplayer) return;
    if (shown)
        vipRewardDisplayer->DisplayVip();
    else
        vipRewardDisplayer->HideVip();
}

void RewardPage::UseChestTheme(const std::string& theme) {
    // Set before the animator check, so the sounds follow the theme even on a page without an
    // animator.
    if (_rewardPageSound) _rewardPageSound->currentChestTheme = theme;
    engine::animation::Animator* animator = _animator.Get();
    if (!animator) return;
    // Built anew for each call, so a theme without an asset passes an empty map and not the clips
    // of the chest before it.
    std::map<std::string, std::string> overrides;
    if (ChestAsset* asset =
            _chestAssetsCenter ? _chestAssetsCenter->GetChestAssetByThemeName(theme) : nullptr) {
        for (const ChestClipOverride& clip : asset->animatorController)
            overrides[clip.clip] = clip.replacement;
    }
    animator->SetOverrides(std::move(overrides));
}

// ---- Insertions ----

void RewardPage::InsertRewardToList(ResourcePtr resource, size_t index) {
    // One resource may produce several cards or none, so they are built aside and inserted as a
    // block.
    std::vector<std::shared_ptr<Info>> built;
    FillInfos(built, {resource}, nullptr, gamedata::AvailabilitySource::Default);
    // An index past the end becomes an append: 9 in a list of four inserts at 4.
    index = std::min(index, _currentRewardList.size());
    _currentRewardList.insert(_currentRewardList.begin() + std::ptrdiff_t(index), built.begin(),
                              built.end());
}

void RewardPage::InsertItemModel(ResourcePtr resource) {
    if (!resource) return;
    // The slot right after the card now playing, so the loop in ShowInfo reaches it next.
    InsertRewardToList(resource, size_t(_currentRewardIndex + 1));
    _itemsToInsert.push_back(resource);
    // Balances the count that ShowInfo takes off once the inserted card has been played.
    if (_chestRewardDisplayer && _chestRewardDisplayer->ChestDisplayed())
        _chestRewardDisplayer->AddRewardCount(1);
    if (InventoryManager* inventory = InventoryManager::Instance())
        inventory->AddForcedChosenItemToInventory(resource);
}

void RewardPage::InsertChosenItemModel(ResourcePtr chosen, ResourcePtr rejected,
                                       int32_t choosableId, int32_t choiceIndex) {
    // Unlike InsertItemModel this leaves the playing list alone: the choice waits here until
    // FillInfoToInsert builds its card.
    _itemsToInsert.push_back(chosen);
    if (InventoryManager* inventory = InventoryManager::Instance())
        inventory->AddChosenItemToInventory(chosen, rejected, choosableId, choiceIndex);
}

void RewardPage::InsertItemModelToAddInCurrentRewardList() {
    if (_resourceToAddInRewardList) {
        // The size tells whether the resource produced any card; without one the current card is
        // not repeated either.
        const size_t before = _currentRewardList.size();
        InsertRewardToList(_resourceToAddInRewardList, size_t(_currentRewardIndex + 1));
        const bool inserted = _currentRewardList.size() > before;
        // Only gems bought to afford the bonus bring the recap back, so that it can be bought.
        if (inserted && _resourceIsBoughtGems &&
            As<GemsInventoryResource>(_resourceToAddInRewardList) &&
            size_t(_currentRewardIndex) < _currentRewardList.size()) {
            // The recap comes back after the gems bought from it.
            const auto current = _currentRewardList[size_t(_currentRewardIndex)];
            // With the recap at index 5, the gems went in at 6 and the same recap card is listed
            // again at 7. The minimum keeps the position within the list.
            const size_t at = std::min(size_t(_currentRewardIndex + 2), _currentRewardList.size());
            _currentRewardList.insert(_currentRewardList.begin() + std::ptrdiff_t(at), current);
        }
    }
    // Cleared whether or not anything was inserted, so a second call adds nothing.
    _resourceToAddInRewardList = nullptr;
    _resourceIsBoughtGems = false;
    _hasUserClaimedBonusOrGem = false;
}

void RewardPage::FillInfoToInsert(std::vector<std::shared_ptr<Info>>& target) {
    std::vector<std::shared_ptr<Info>> built;
    // All waiting items go through one call, so their cards come out ordered by kind and not by
    // the time they were added: a perk added after a skin still comes first.
    FillInfos(built, _itemsToInsert, nullptr, gamedata::AvailabilitySource::Default);
    target.insert(target.end(), built.begin(), built.end());
    // Emptied after use, so the next call does not build the same cards again.
    _itemsToInsert.clear();
}

void RewardPage::ClaimBonusOrGems(ResourcePtr resource) {
    // Only remembers the resource; InsertItemModelToAddInCurrentRewardList turns it into a card
    // later.
    _resourceToAddInRewardList = std::move(resource);
    _hasUserClaimedBonusOrGem = true;
}

void RewardPage::OnRecapClosed(const uiflow::Payload& payload) {
    // Only a close by the recap's own button finishes the bonus; other closes leave the flag as it
    // is.
    if (const auto* close = payload.TryAs<RecapPopup::CloseParam>();
        close && close->fromCloseButton)
        _isBonusRewardFinished = true;
}

void RewardPage::OnBoughtGems(DisplayBoughtGemsEvent event) {
    _resourceToAddInRewardList = event.purchasedGemsItemModel;
    // This mark is what brings the recap back after the gems. SetResourceToAddInRewardList clears
    // it, so a resource set that way does not repeat the recap.
    _resourceIsBoughtGems = true;
    _isBonusRewardFinished = true;
    _hasUserClaimedBonusOrGem = true;
}

REGISTER_TYPE(RewardBackgroundController, engine::Behaviour) {
    type.FullName("Game.Rewards.RewardBackgroundController");
    type.Field("_defaultBackground", &RewardBackgroundController::_defaultBackground);
    // The code copes with an empty list here: each rarity index is then out of range and gives the
    // default background.
    type.Field("_backgroundPerRarity", &RewardBackgroundController::_backgroundPerRarity,
               engine::Optional);
    type.Field("_legendaryConfettis", &RewardBackgroundController::_legendaryConfettis,
               engine::Optional);
}

REGISTER_TYPE(RewardPage, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Rewards.RewardPage");
    type.Field("_animator", &RewardPage::_animator);
    type.Field("_tapToLabel", &RewardPage::_tapToLabel);
    type.Field("_closeButton", &RewardPage::_closeButton);
    type.Field("_rewardItemDisplayer", &RewardPage::_rewardItemDisplayer);
    type.Field("_highlightedRewardDisplayer", &RewardPage::_highlightedRewardDisplayer);
    type.Field("_chestRewardDisplayer", &RewardPage::_chestRewardDisplayer);
    type.Field("_vanityChestRewardDisplayer", &RewardPage::_vanityChestRewardDisplayer);
    type.Field("_cardParticleController", &RewardPage::_cardParticleController, engine::Optional);
    type.Field("_choosableRewardDisplayer", &RewardPage::_choosableRewardDisplayer);
    type.Field("_rewardBackgroundController", &RewardPage::_rewardBackgroundController);
    type.Field("_recapManager", &RewardPage::_recapManager);
    type.Field("_rewardPageSound", &RewardPage::_rewardPageSound, engine::Optional);
    type.Field("_dozevoraRazidController", &RewardPage::_dozevoraRazidController, engine::Optional);
    type.Field("vipRewardDisplayer", &RewardPage::vipRewardDisplayer, engine::Optional);
    type.Field("_chestAssetsCenter", &RewardPage::_chestAssetsCenter, engine::Optional);
    type.Field("_currencyFillDelay", &RewardPage::_currencyFillDelay, engine::Optional);
    type.Field("_equipmentFillDelay", &RewardPage::_equipmentFillDelay, engine::Optional);
    type.Field("_fillAnimDuration", &RewardPage::_fillAnimDuration, engine::Optional);
    // Code that finds these methods by name depends on the strings. EndAnim is what releases the
    // animation waits, so a changed name would leave such callers unable to end them.
    type.Method("EndAnim", &RewardPage::EndAnim);
    type.Method("ShowLegendaryConfettis", &RewardPage::ShowLegendaryConfettis);
    type.Method("ShowVanityChestFX", &RewardPage::ShowVanityChestFX);
    type.Method("OnCloseClicked", &RewardPage::OnCloseClicked);
    type.Method("OnTapLabelClicked", &RewardPage::OnTapLabelClicked);
}

}  // namespace game::rewards

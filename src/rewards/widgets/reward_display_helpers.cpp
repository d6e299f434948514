/*
 * Holds the working parts of several reward displays: an ordering for premium rewards, a strip
 * that scrolls by itself, a time label with a stretching holder, a pivot follower for images and
 * an id formatter. They share no state with one another. The strip and the label each keep a
 * coroutine in a routine member and stop it before starting the next, so two never run for one
 * object. The strip's drag callbacks only leave notes in its fields, which the coroutine reads on
 * a later turn, while the tooltip callbacks stop and restart the coroutine itself.
 */
#include "rewards/widgets/reward_display_helpers.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <typeindex>

#include <fmt/format.h>

#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/scroll_view.h"
#include "gamedata/loot/loot_pool_item_selector.h"
#include "inventory/rarity/rarity.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "services/logging/zem_log.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using uiflow::UIFlowManager;
using uiflow::UIIds;

// ---- Premium reward order -----------------------------------------------------------------------

namespace {

std::string PartsText(const std::vector<std::string>& parts) {
    return fmt::format("[{}]", fmt::join(parts, ", "));
}

// Reduces any comparison result to -1, 0 or 1, so callers may rely on the sign without caring
// about the size.
int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

}  // namespace

// Position in this list is the rank, so moving an entry changes the order of the rewards. A new
// kind needs both an entry here and a larger array size in the declaration.
const std::array<std::type_index, 15> PremiumRewardComparer::typeSorting = {
    typeid(GemsInventoryResource),           typeid(TicketsInventoryResource),
    typeid(GoldInventoryResource),           typeid(EventLevelInventoryResource),
    typeid(EventPowerInventoryResource),     typeid(PermaBoostInventoryResource),
    typeid(ChestInventoryResource),          typeid(MysteryInventoryResource),
    typeid(EquipmentTokenInventoryResource), typeid(EquipmentUpgradeInventoryResource),
    typeid(EquipmentLevelInventoryResource), typeid(SkinInventoryResource),
    typeid(EmojiInventoryResource),          typeid(TrainingCardInventoryResource),
    typeid(TrainingInventoryResource)};

size_t PremiumRewardComparer::KindRank(const IInventoryResource& resource) {
    const auto& order = typeSorting;
    // Looks up the runtime class exactly: a class derived from a listed one isn't found and gets
    // rank 15, the same as other unlisted kinds.
    const auto found = std::find(order.begin(), order.end(), std::type_index(typeid(resource)));
    return size_t(found - order.begin());
}

int PremiumRewardComparer::Compare(const ResourcePtr& x, const ResourcePtr& y) const {
    // Empty pointers go to the back and tie with each other, which also lets the code below
    // dereference both sides.
    if (!x) return y ? 1 : 0;
    if (!y) return -1;
    const size_t rankX = KindRank(*x);
    const size_t rankY = KindRank(*y);
    if (rankX != rankY) return rankX < rankY ? -1 : 1;
    const IRarityItem* rarityX = nullptr;
    const IRarityItem* rarityY = nullptr;
    if (InventoryResourceFactory::TryGetRarityItemFromInventoryResource(x, rarityX) &&
        InventoryResourceFactory::TryGetRarityItemFromInventoryResource(y, rarityY) && rarityX &&
        rarityY) {
        // The operands are swapped so that the higher rarity comes first. Equal rarities give 0
        // and fall through to the later tests, as do resources for which either lookup fails.
        if (const int byRarity = Sign(rarityY->CompareTo(rarityX))) return byRarity;
    }
    // Equal rank alone doesn't prove that both are training cards, since any two resources of one
    // kind get here.
    if (dynamic_cast<const TrainingCardInventoryResource*>(x.get()) &&
        dynamic_cast<const TrainingCardInventoryResource*>(y.get())) {
        std::vector<std::string> partsX;
        std::vector<std::string> partsY;
        const bool splitX =
            gamedata::LootPoolItemSelector::TryGetSplitedRewardId(x->ResourceId(), partsX);
        const bool splitY =
            gamedata::LootPoolItemSelector::TryGetSplitedRewardId(y->ResourceId(), partsY);
        if (splitX && splitY) {
            const int32_t indexX =
                gamedata::LootPoolItemSelector::ExtractRarityIndex(partsX, x->ResourceId());
            const int32_t indexY =
                gamedata::LootPoolItemSelector::ExtractRarityIndex(partsY, y->ResourceId());
            // The larger index goes first: with 3 for x and 1 for y the result is -1.
            if (indexX != indexY) return indexY < indexX ? -1 : 1;
        } else {
            // An id that can't be split is logged and not treated as fatal; the comparison goes on
            // to the ids below, so the pair still gets an order.
            pellwick::logging::ZemLog::Error(
                "PremiumRewardComparer",
                "ERROR AT PremiumRewardComparer.Compare(...) | Could not cast resources to "
                "splitedRewardId x:" +
                    x->ResourceId() + " => " + PartsText(partsX) + " y:" + y->ResourceId() +
                    " => " + PartsText(partsY));
        }
    }
    // The last resort is a plain character comparison of the ids, so "a10" comes before "a2". Only
    // resources with equal ids reach a result of 0 here.
    return Sign(x->ResourceId().compare(y->ResourceId()));
}

// ---- The auto-scrolling strip -------------------------------------------------------------------

void RewardAutoScroller::Awake() {
    // The scroll view must be settled first because the two references below are derived from it.
    // Each is looked up only when empty, so an assigned one is kept.
    if (!scrollRect) {
        if (auto* own = GetSceneObject().GetComponent<engine::ui::ScrollView>())
            scrollRect = engine::Ref<engine::ui::ScrollView>(own);
    }
    if (!scrollRectTransform && scrollRect)
        scrollRectTransform = engine::Ref<engine::ui::RectTransform>(
            dynamic_cast<engine::ui::RectTransform*>(&scrollRect->GetTransform()));
    if (!scrollRectContent && scrollRect && scrollRect->content)
        scrollRectContent = scrollRect->content;
}

// Only hooks up the callbacks; the strip doesn't move until StartAutoScroll is called, directly or
// by a tooltip closing.
void RewardAutoScroller::Start() {
    if (scrollRect) {
        scrollRect->onBeginDrag.Add(this, &RewardAutoScroller::OnBeginDrag);
        scrollRect->onEndDrag.Add(this, &RewardAutoScroller::OnEndDrag);
    }
    if (UIFlowManager::ConfigsSet()) {
        UIFlowManager::AddListener(
            UIFlowManager::State::Open, UIIds::Tooltip,
            uiflow::CallbackDelegate(this, &RewardAutoScroller::OnTooltipOpened));
        UIFlowManager::AddListener(
            UIFlowManager::State::Close, UIIds::Tooltip,
            uiflow::CallbackDelegate(this, &RewardAutoScroller::OnTooltipClosed));
        _listening = true;
    }
}

void RewardAutoScroller::OnDestroy() {
    if (_listening && UIFlowManager::ConfigsSet()) {
        UIFlowManager::RemoveListener(
            UIFlowManager::State::Open, UIIds::Tooltip,
            uiflow::CallbackDelegate(this, &RewardAutoScroller::OnTooltipOpened));
        UIFlowManager::RemoveListener(
            UIFlowManager::State::Close, UIIds::Tooltip,
            uiflow::CallbackDelegate(this, &RewardAutoScroller::OnTooltipClosed));
    }
    _listening = false;
}

void RewardAutoScroller::OnTooltipOpened(const uiflow::Payload&) { StopAutoScroll(); }
void RewardAutoScroller::OnTooltipClosed(const uiflow::Payload&) { StartAutoScroll(); }

void RewardAutoScroller::OnBeginDrag() { isDragging = true; }

void RewardAutoScroller::OnEndDrag() {
    // The time of release doubles as a signal: zero or more means the coroutine still owes the
    // player a pause, -1 means it doesn't.
    scrollDelayTimer = engine::Clock::Time();
    isDragging = false;
}

void RewardAutoScroller::StartAutoScroll() {
    // Restarting drops the old coroutine along with its direction, drag flag and pending pause,
    // which AutoScroll sets afresh.
    _routine.Stop();
    _routine = AutoScroll();
}

void RewardAutoScroller::StopAutoScroll() {
    _routine.Stop();
    _routine = {};
}

engine::Routine RewardAutoScroller::AutoScroll() {
    // Starting backwards gives a strip at position 0 its opening pause: the first step falls below
    // 0, is clamped, turns the direction and waits before moving right.
    _forwards = false;
    isDragging = false;
    scrollDelayTimer = -1;
    co_await engine::EndOfFrame();
    for (;;) {
        // Each pass has to await something before it loops, since one that didn't could spin
        // within a single frame.
        if (isDragging) {
            co_await engine::NextFrame();
            continue;
        }
        if (scrollDelayTimer >= 0) {
            const double since = engine::Clock::Time() - scrollDelayTimer;
            // Cleared before the wait, so a drag that ends during it leaves a new time and earns a
            // further pause. Time already gone counts: 0.5 seconds after the release, a delay of
            // 1.5 leaves 1 second to wait.
            scrollDelayTimer = -1;
            co_await engine::WaitSeconds(
                std::chrono::duration<double>(std::max(0.0, afterPlayerScrolledDelay - since)));
            continue;
        }
        const float contentWidth = scrollRectContent ? scrollRectContent->Size().x : 0;
        const float viewWidth = scrollRectTransform ? scrollRectTransform->Size().x : 0;
        // A strip that fits its view has nowhere to go: it waits a frame before looking again.
        if (!scrollRect || contentWidth <= viewWidth || contentWidth <= 0) {
            co_await engine::NextFrame();
            continue;
        }
        co_await engine::NextFrame();
        glm::vec2 position = scrollRect->NormalizedPosition();
        // The position runs from 0 to 1, so the speed is divided by the content's width: at speed
        // 5, a content 1000 wide moves 0.005 a second and one 500 wide moves 0.01.
        const float step =
            autoScrollSpeed / contentWidth * static_cast<float>(engine::Clock::DeltaTime());
        position.x += _forwards ? step : -step;
        if (position.x < 0 || position.x > 1) {
            // Passing 0 turns the strip forwards and passing 1 turns it back. The clamped position
            // is written before the pause, so the strip rests exactly at its end.
            _forwards = position.x < 0;
            position.x = std::clamp(position.x, 0.0f, 1.0f);
            scrollRect->SetNormalizedPosition(position);
            co_await engine::WaitSeconds(std::chrono::duration<double>(waitScrollSeconds));
            continue;
        }
        scrollRect->SetNormalizedPosition(position);
    }
}

// ---- The time-left label ------------------------------------------------------------------------

float RemainingTime::HolderWidthFor(float textWidth) const {
    // Only the excess over the minimum widens the holder: with the defaults 180 and 123, a text
    // 150 wide gives 207, and one 100 wide leaves it at 180.
    return defaultTimeLeftHolderWidth + std::max(textWidth - minTimeLeftWidth, 0.0f);
}

void RemainingTime::SizeText() {
    if (!timeLeft) return;
    auto* rect = dynamic_cast<engine::ui::RectTransform*>(&timeLeft->GetTransform());
    // Changes the width alone and keeps the height as it was.
    if (rect) rect->SetSizeDelta({timeLeft->PreferredWidth(), rect->SizeDelta().y});
}

void RemainingTime::SetText(const std::string& txt) {
    if (!timeLeft) return;
    timeLeft->AssignText(txt);
    SizeText();
    if (holder)
        holder->SetSizeDelta({HolderWidthFor(timeLeft->PreferredWidth()), holder->SizeDelta().y});
}

void RemainingTime::SetTextRoutine(const std::string& txt) {
    _routine.Stop();
    _routine = SetTextOverFrames(txt);
}

// Takes the text by value because a coroutine can outlive the string its caller passed.
engine::Routine RemainingTime::SetTextOverFrames(std::string txt) {
    if (!timeLeft) co_return;
    timeLeft->SetText(txt);
    SizeText();
    co_await engine::NextFrame();
    // The width is measured again after the frame, so a text assigned in the meantime is the one
    // the holder fits.
    if (holder)
        holder->SetSizeDelta({HolderWidthFor(timeLeft->PreferredWidth()), holder->SizeDelta().y});
}

void RemainingTime::SetVisibility(bool isVisible) {
    // The label starts out as visible, so a first Show does nothing, and the canvas group is
    // looked up or added only at the first Hide.
    if (isVisible == _isVisible) return;
    _isVisible = isVisible;
    if (!_canvasGroup) {
        auto* group = GetSceneObject().GetComponent<engine::ui::CanvasGroup>();
        if (!group) group = &GetSceneObject().AddComponent<engine::ui::CanvasGroup>();
        _canvasGroup = engine::Ref<engine::ui::CanvasGroup>(group);
    }
    // Hiding changes only the opacity; the object stays active and its text can still be updated.
    _canvasGroup->SetAlpha(isVisible ? 1.0f : 0.0f);
}

// ---- Sprite pivots ------------------------------------------------------------------------------

void ImageRecalculateRectOnSpriteChange::Start() {
    if (auto* image = GetSceneObject().GetComponent<engine::ui::Image>())
        _image = engine::Ref<engine::ui::Image>(image);
    Recalculate();
}

void ImageRecalculateRectOnSpriteChange::LateUpdate() {
    // Compares sprite names every frame, after the ordinary updates, and sets the pivot again only
    // when the name has changed.
    if (_image && _image->SpriteName() != _shownSprite) Recalculate();
}

void ImageRecalculateRectOnSpriteChange::Recalculate() {
    if (!_image) return;
    _shownSprite = _image->SpriteName();
    const engine::render::Sprite* sprite = _image->GetSprite();
    auto* rect = dynamic_cast<engine::ui::RectTransform*>(&GetTransform());
    // A sprite's pivot is a share of its size already.
    if (sprite && rect) rect->SetPivot(sprite->pivot);
}

// ---- Ids ----------------------------------------------------------------------------------------

std::string ResourceIdFormatter::FormatResourceId(const std::string& resourceId) const {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. In small mode "training_x" becomes "training_x_small", while an id with "training"
    // further in is returned unchanged.
    if (tokenDisplayMode == TokenDisplayMode::Small && resourceId.rfind(TRAINING_PREFIX, 0) == 0)
        return resourceId + TOKEN_SMALL_SUFFIX;
    return resourceId;
}

REGISTER_TYPE(RewardAutoScroller, engine::Behaviour) {
    using T = RewardAutoScroller;
    type.Field("autoScrollSpeed", &T::autoScrollSpeed);
    type.Field("waitScrollSeconds", &T::waitScrollSeconds);
    type.Field("afterPlayerScrolledDelay", &T::afterPlayerScrolledDelay);
    // These three may be left unassigned because Awake tries to fill them from the object's own
    // scroll view.
    type.Field("scrollRect", &T::scrollRect, engine::Optional);
    type.Field("scrollRectContent", &T::scrollRectContent, engine::Optional);
    type.Field("scrollRectTransform", &T::scrollRectTransform, engine::Optional);
    type.Method("StartAutoScroll", &T::StartAutoScroll);
    type.Method("StopAutoScroll", &T::StopAutoScroll);
}

REGISTER_TYPE(RemainingTime, engine::Behaviour) {
    using T = RemainingTime;
    // A label without a holder still works: its text is set and sized, and the holder's step is
    // skipped.
    type.Field("holder", &T::holder, engine::Optional);
    type.Field("timeLeft", &T::timeLeft);
    type.Field("minTimeLeftWidth", &T::minTimeLeftWidth);
    type.Field("defaultTimeLeftHolderWidth", &T::defaultTimeLeftHolderWidth);
}

REGISTER_TYPE(ImageRecalculateRectOnSpriteChange, engine::Behaviour) {}

REGISTER_TYPE(DebugResourceDisplayerItems, engine::Object) {
    using T = DebugResourceDisplayerItems;
    type.Field("emojiTemplate", &T::emojiTemplate);
    type.Field("emojiRarity", &T::emojiRarity, engine::Optional);
    type.Field("permaBoost", &T::permaBoost);
    type.Field("coachIcon", &T::coachIcon);
}

}  // namespace game

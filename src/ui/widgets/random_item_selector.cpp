/*
 * Spins a horizontal strip of cells past a ticker and stops it on an item chosen beforehand. Init
 * shuffles the entries and lays out logical cells; at first only a limited number per template get
 * views, which Park and GiveView pass on through `_availableInstances`. TryLaunchAnim picks the
 * target and starts a coroutine that scrolls the content, swaps views, shows the selection and
 * raises onLaunchAnimCompleted. A skip stops that coroutine and shows the result stored by
 * SetupInitItemsToEnableSkip through the same ShowSelected. Init has to come first: without cells
 * a launch logs an error and returns false.
 */
#include "ui/widgets/random_item_selector.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/settings/haptic_manager.h"
#include "engine/animation/tween.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"
#include "engine/ui/widgets/button.h"
#include "extensions/collections/list_extension.h"
#include "services/logging/zem_log.h"
#include "ui/flow/sound/sound_manager.h"

namespace game::randomitemselector::ui {

using engine::animation::Sequence;
using engine::animation::Tweens;
using engine::ui::RectTransform;

namespace {

// Parked views are moved out of sight, not deactivated or destroyed, so that they can be used
// again.
constexpr glm::vec2 kParked{-10000, -10000};

uiflow::SoundManager* Sounds() { return RunningManager<uiflow::SoundManager>(); }

// Read from the template, so it is known for cells without a view too.
float Width(const AInitItem& entry) { return entry.template_->SizeDelta().x; }

glm::vec2 PlaceAt(const AInitItem& entry, float x) {
    const RectTransform& shape = *entry.template_;
    // `x` is the cell's left edge, the result the place of its pivot: a left edge at 400, a width
    // of 200 and a pivot of 0.5 give 500.
    return {x + shape.SizeDelta().x * shape.Pivot().x, shape.SizeDelta().y * shape.Pivot().y};
}

}  // namespace

void AUIRandomItemSelector::Awake() {
    // Taken before anything scrolls, because a repeated Init and each spin rewind the strip to
    // this place.
    if (content) _initialAnchoredPosition = content->AnchoredPosition();
}

void AUIRandomItemSelector::OnDestroy() {
    // The button can outlive this component, so a handler still attached must go.
    if (skipButton) skipButton->onClick.Remove({this, &AUIRandomItemSelector::SkipEndWheelAnim});
}

void AUIRandomItemSelector::SetContentX(float x) {
    content->SetAnchoredPosition({x, content->AnchoredPosition().y});
}

// ---- Building the strip ---------------------------------------------------------------------

void AUIRandomItemSelector::Init(Entries& initItems, int totalItemsToDisplay) {
    // Parked views are still children of the content, so this clears them as well. A first Init
    // leaves children placed there beforehand alone.
    if (_initialized) {
        for (engine::Transform* child : content->Children())
            engine::Object::Destroy(&child->GetSceneObject());
        content->SetAnchoredPosition(_initialAnchoredPosition);
    }
    // The old spin must stop before the cells are cleared, since it indexes `_items` again after
    // each wait.
    _launchAnimRoutine.Stop();
    _initItemsRef = &initItems;
    _canUpdateItemsVisibility = true;
    // Its references lead to views destroyed above.
    _availableInstances.clear();
    // The first entry of a new strip has no predecessor to be compared with.
    _lastElementFromLastLoop = nullptr;
    _items.clear();
    _selectedItem = -1;
    _skipStored = false;
    // The caller's list is passed by reference: it is shuffled in place, and with the specific
    // shuffle on it is emptied as its entries move to the result.
    _initItems = ShuffleList(initItems);
    CreateElements(totalItemsToDisplay);
    if (skipButton) {
        skipButton->onClick.Add(this, &AUIRandomItemSelector::SkipEndWheelAnim);
        // Shown once there is a stored result to skip to; a button that answers nothing is not.
        skipButton->GetSceneObject().SetActive(false);
    }
    _initialized = true;
}

void AUIRandomItemSelector::CreateElements(int total) {
    const size_t n = _initItems.size();
    // Also keeps the modulo below from dividing by zero.
    if (n == 0) return;
    // One spare place for a target inserted later, so that cells never move in memory.
    _items.reserve(size_t(std::max(total, 0)) + 1);
    std::unordered_map<const RectTransform*, int> made;
    float x = 0;
    for (int i = 0; i < total; ++i) {
        if (config && config->ShuffleAtEachLoop() && size_t(i) % n == n - 1)
            _initItems = ShuffleList(_initItems);
        const std::shared_ptr<AInitItem>& entry = _initItems[size_t(i) % n];
        UIRandomItem& cell = _items.emplace_back();
        cell.initItem = entry;
        cell.pos = PlaceAt(*entry, x);
        const RectTransform* key = entry->template_.Get();
        _availableInstances.try_emplace(key);
        // Counted per template, not per entry, so entries with the same template share one
        // allowance. With the fallback of 10, the 11th such cell starts without a view and waits
        // for a parked one.
        const int count = ++made[key];
        if (count <= (config ? config->PooledItemsCount() : 10)) {
            RectTransform& view = entry->Instantiate(*content);
            view.SetAnchoredPosition(cell.pos);
            cell.instance = &view;
            entry->OnBecameVisible(cell, i);
        }
        // Views made for cells out of sight go straight into the pool. Such a cell has then had
        // OnBecameVisible once already and gets it again when it is given a view.
        if (cell.instance && !IsVisible(cell)) Park(cell);
        // Advances for cells without a view too, so that the strip has no gaps.
        x += Width(*entry);
    }
}

AUIRandomItemSelector::Entries AUIRandomItemSelector::ShuffleList(Entries& list) {
    // Always shuffled, whatever applyShuffle says.
    pellwick::extensions::ListExtension::Shuffle(list);
    if (config && config->SpecificShuffleEnabled())
        return ShuffleListWithValidators(list, GetShuffleValidators());
    return list;
}

AUIRandomItemSelector::Entries AUIRandomItemSelector::ShuffleListWithValidators(
    Entries& list, const std::vector<Validator>& validators) {
    Entries result;
    result.reserve(list.size());
    const int attempts = config ? config->MaxShuffleAttempts() : 1;
    // Draws without putting back, so each entry of the list ends up in the result exactly once.
    while (!list.empty()) {
        int index = engine::Random::Range(0, static_cast<int>(list.size()));
        // The first draw is compared with the last one of the previous pass.
        const std::shared_ptr<AInitItem> previous =
            result.empty() ? _lastElementFromLastLoop : result.back();
        if (previous) {
            // The rules are a preference, not a guarantee. After the last refusal one more draw is
            // taken untested, so the loop ends even when the entries left all share the previous
            // id.
            for (int attempt = 0; attempt < attempts; ++attempt) {
                const bool accepted = std::all_of(
                    validators.begin(), validators.end(),
                    [&](const Validator& rule) { return rule(*list[index], *previous); });
                if (accepted) break;
                index = engine::Random::Range(0, static_cast<int>(list.size()));
            }
        }
        result.push_back(list[index]);
        _lastElementFromLastLoop = list[index];
        list.erase(list.begin() + index);
    }
    return result;
}

std::vector<AUIRandomItemSelector::Validator> AUIRandomItemSelector::GetShuffleValidators() const {
    // No rules means that everything is accepted, as std::all_of is true for an empty range.
    if (config && config->AllowSideBySideIdenticalRewards()) return {};
    return {[](const AInitItem& candidate, const AInitItem& previous) {
        return candidate.Id() != previous.Id();
    }};
}

// ---- Visibility -----------------------------------------------------------------------------

bool AUIRandomItemSelector::IsVisible(const UIRandomItem& cell) const {
    const float w = Width(*cell.initItem);
    const float x = cell.pos.x + ContentX();
    const float left = viewport->AnchoredPosition().x;
    // Leaves a margin of two widths on both sides, so views are in place before they scroll in.
    // With a viewport from 0 to 500 and a width of 100, positions between -200 and 700 count as
    // visible.
    return x + 2 * w > left && x - 2 * w < left + viewport->GetRect().width;
}

void AUIRandomItemSelector::Park(UIRandomItem& cell) {
    // The cell must have a view. It keeps its item and position, from which GiveView can fill it
    // again.
    cell.instance->SetAnchoredPosition(kParked);
    _availableInstances[cell.initItem->template_.Get()].push_back(cell.instance);
    cell.instance = nullptr;
}

void AUIRandomItemSelector::GiveView(UIRandomItem& cell, int index) {
    // Only views of the same template fit this cell. Empty references at the front are dropped
    // first.
    auto& free = _availableInstances[cell.initItem->template_.Get()];
    while (!free.empty() && !free.front()) free.erase(free.begin());
    if (!free.empty()) {
        cell.instance = free.front();
        free.erase(free.begin());
    } else {
        // Reached when the target needs a view and none is free; UpdateItemsVisibility calls this
        // only with a free view at hand.
        cell.instance = &cell.initItem->Instantiate(*content);
    }
    // A pooled view may last have stood for another cell, so its place, its order and its content
    // are all renewed.
    cell.instance->SetAnchoredPosition(cell.pos);
    cell.instance->SetAsLastSibling();
    cell.initItem->OnBecameVisible(cell, index);
}

void AUIRandomItemSelector::UpdateItemsVisibility() {
    // ShowSelected turns updates off, and Init turns them on again.
    if (!_canUpdateItemsVisibility || _items.empty()) return;
    const float c = ContentX();
    const float width = content->GetRect().width;
    // At least 1, since it divides below.
    const float w0 = std::max(Width(*_items.front().initItem), 1.f);
    const int count = static_cast<int>(_items.size());
    // Limits the scan to indices near the window, taking all cells to be about as wide as the
    // first. With c = -1000, width 500 and w0 100 it runs from (1000 - 500) / 100 = 5 to (1000 +
    // 1000) / 100 = 20.
    const int from = std::max(0, static_cast<int>(std::ceil((-c - width) / w0)));
    const int to = std::min(count - 1, static_cast<int>(std::ceil((2 * width - c) / w0)));
    for (int i = from; i <= to; ++i) {
        UIRandomItem& cell = _items[i];
        const bool visible = IsVisible(cell);
        if (visible && !cell.instance) {
            auto& free = _availableInstances[cell.initItem->template_.Get()];
            while (!free.empty() && !free.front()) free.erase(free.begin());
            // Without a free view the cell stays bare until a later call. The strip moves left and
            // the scan runs left to right, so cells leaving on the left give up their views before
            // those on the right ask.
            if (!free.empty()) GiveView(cell, i);
        } else if (!visible && cell.instance) {
            Park(cell);
        }
    }
}

// ---- Choosing the target --------------------------------------------------------------------

void AUIRandomItemSelector::SelectItem(const std::shared_ptr<AInitItem>& initItem) {
    const int count = static_cast<int>(_items.size());
    // Undoes scaling on the earlier target while its index is still known.
    if (_selectedItem >= 0 && _selectedItem < count && _items[_selectedItem].instance)
        _items[_selectedItem].instance->SetLocalScale({1, 1, 1});
    const auto type =
        config ? config->SelectionType() : RandomSelectorSelectionType::FindPreLastItem;
    if (type == RandomSelectorSelectionType::FindPreLastItem) {
        // Matches at 3, 8 and 13 give 8: the last but one leaves more of the strip behind the
        // target.
        std::vector<int> matches;
        for (int i = 0; i < count; ++i)
            if (_items[i].initItem->Id() == initItem->Id()) matches.push_back(i);
        // With a single match that cell is the one to show: a random cell would show another
        // item than the one already decided.
        _selectedItem = matches.size() >= 2   ? matches[matches.size() - 2]
                        : matches.size() == 1 ? matches.front()
                                              : -1;
    } else if (type == RandomSelectorSelectionType::FindLastItem) {
        _selectedItem = count - 1;
    } else if (type == RandomSelectorSelectionType::InsertAtIndex) {
        // With 40 cells and a minimum of 5 the item goes in at 35 and the old cells 35 to 39
        // become 36 to 40. `config` is set here, since without one the type is FindPreLastItem.
        _selectedItem = count - config->MinimumItemsAfterSelection();
        InsertInitItemAt(initItem, _selectedItem);
    }
    // An id not on the strip or an index out of range falls back to a random cell. After this only
    // an empty strip has no usable index.
    if ((_selectedItem < 0 || _selectedItem >= static_cast<int>(_items.size())) && !_items.empty())
        _selectedItem = engine::Random::Range(0, static_cast<int>(_items.size()));
}

void AUIRandomItemSelector::InsertInitItemAt(const std::shared_ptr<AInitItem>& initItem,
                                             int index) {
    if (index < 0 || index >= static_cast<int>(_items.size())) return;
    UIRandomItem cell;
    cell.initItem = initItem;
    _items.insert(_items.begin() + index, std::move(cell));
    const float width = Width(*initItem);
    for (size_t j = size_t(index); j < _items.size(); ++j) {
        UIRandomItem& moved = _items[j];
        // Places run as index times the inserted item's width: index 35 at a width of 100 starts
        // at 3500. This joins up with the cells before it only if they have the same width.
        moved.pos = PlaceAt(*initItem, float(j) * width);
        if (moved.instance) moved.instance->SetAnchoredPosition(moved.pos);
    }
}

// ---- Spinning -------------------------------------------------------------------------------

bool AUIRandomItemSelector::TryLaunchAnim(std::shared_ptr<AInitItem> initItem,
                                          engine::Ref<engine::Transform> selectItemTransform) {
    SelectItem(initItem);
    // The coroutine indexes `_items` without a check of its own, so a bad index must be refused
    // here.
    if (_selectedItem < 0 || _selectedItem >= static_cast<int>(_items.size())) {
        pellwick::logging::ZemLog::Error(
            LOG_EMITTER, fmt::format("Random item selected is not in range: {0}", _selectedItem));
        return false;
    }
    // Returning true means that the spin has begun; its end is told by onLaunchAnimCompleted.
    _launchAnimRoutine = LaunchAnimRoutine(selectItemTransform);
    return true;
}

void AUIRandomItemSelector::SetupInitItemsToEnableSkip(
    std::shared_ptr<AInitItem> initItem, engine::Ref<engine::Transform> selectItemTransform) {
    _initItem = std::move(initItem);
    _selectItemTransform = selectItemTransform;
    // Init clears this flag, so the result has to be stored after it. A null item withdraws an
    // earlier one.
    _skipStored = _initItem != nullptr;
    // The result is kept even if no button is shown, so a direct call to SkipEndWheelAnim can
    // still use it.
    if (!skipButton || !_initialized || !_skipStored || !ShouldDisplaySkipButton()) return;
    // A finished spin took the handler off; a further spin on the same strip brings it back.
    skipButton->onClick.Remove({this, &AUIRandomItemSelector::SkipEndWheelAnim});
    skipButton->onClick.Add(this, &AUIRandomItemSelector::SkipEndWheelAnim);
    skipButton->GetSceneObject().SetActive(true);
}

float AUIRandomItemSelector::GetFirstTickerDistance(float itemWidth) const {
    // Gives how far the ticker already is into the cell under it, for centred pivots. With a width
    // of 100, cells at 50, 150, 250 and so on and t = 430, the last cell passed is at 350, and 430
    // - (50 + 350) = 30: the first click comes after 70 more.
    const float t = ticker->AnchoredPosition().x + content->GetRect().width / 2;
    const float h = itemWidth / 2;
    float last = 0;
    for (const UIRandomItem& cell : _items) {
        if (!(t > cell.pos.x + h)) break;
        last = cell.pos.x;
    }
    return t - (h + last);
}

void AUIRandomItemSelector::TickerAnim(float speedShare, bool full) {
    // A swing still running would fight the new one over the rotation.
    Sequence::KillAll(*ticker);
    const float angle = full ? config->MaxTickerAngle() : config->MaxTickerEndAngle();
    // Faster means shorter swings from an already tilted start: a share of 0.8 and an angle of 40
    // start at 16, swing out in 0.06 s and back in 0.03 s. Below a share of 0.1 the swing starts
    // upright.
    const float from = speedShare < 0.1f ? 0.f : angle * 0.5f * speedShare;
    ticker->SetLocalEulerAngles({0, 0, from});
    auto sequence = Sequence::Create(*ticker).Append(Tweens::LocalRotate(
        *ticker, {0, 0, angle}, std::clamp(0.3f - 0.3f * speedShare, 0.015f, 0.3f)));
    // The final swing stays leaning, without haptic or sound, until EndTickerAnim brings it back.
    if (!full) return;
    sequence.Append(Tweens::LocalRotate(*ticker, {0, 0, from},
                                        std::clamp(0.15f - 0.15f * speedShare, 0.01f, 0.15f)));
    haptic::HapticManager::SetHaptic(haptic::HapticFeedbackType::ImpactLight);
    if (auto* sounds = Sounds()) sounds->PlayGaugeUpSimpleSound();
}

void AUIRandomItemSelector::EndTickerAnim() {
    Sequence::KillAll(*ticker);
    Sequence::Create(*ticker).Append(Tweens::LocalRotate(*ticker, {0, 0, 0}, 0.1f));
}

float AUIRandomItemSelector::EndPositionBumpAnim() {
    const UIRandomItem& target = _items[_selectedItem];
    const float c = ContentX();
    const float width = content->GetRect().width;
    const float p = target.pos.x;
    const float w = Width(*target.initItem);
    // The content position that puts the target in the middle of the viewport.
    const float centred = viewport->GetRect().width / 2 - p;
    const float a = width / 2 - c - p;
    // The time grows with the distance from the middle: half a band, a band being the item's width
    // plus the allowed excess, takes 0.3 s.
    const float t = std::abs(a / ((w + config->MaxExceedLastElementSize()) / 2)) * 0.3f;
    RectTransform* strip = content.Get();
    const auto moveTo = [strip](float x, float seconds) {
        return Tweens::Float([strip] { return strip->AnchoredPosition().x; },
                             [strip](float value) {
                                 strip->SetAnchoredPosition({value, strip->AnchoredPosition().y});
                             },
                             x, seconds);
    };
    // Overshoots by a quarter of the offset, swings back as far on the other side, then settles:
    // centred = -900 and a = 40 give -890, -910, -900. The times t, t / 2 and t / 4 make up the
    // 1.75 t returned for the caller to wait.
    Sequence::Create(*content)
        .Append(moveTo(centred + a / 4, t))
        .Append(moveTo(centred - a / 4, t / 2))
        .Append(moveTo(centred, t / 4));
    if (auto* sounds = Sounds()) sounds->PlayLeagueLevelUpSound(uiflow::SfxTag::Reward);
    return 1.75f * t;
}

engine::Routine AUIRandomItemSelector::LaunchAnimRoutine(
    engine::Ref<engine::Transform> selectItemTransform) {
    content->SetAnchoredPosition(_initialAnchoredPosition);
    if (_items[_selectedItem].instance) _items[_selectedItem].instance->SetLocalScale({1, 1, 1});
    UpdateItemsVisibility();
    const float k = pellwick::extensions::ListExtension::RandomElement(_possibleEndPositionCoefs);
    const engine::animation::AnimationCurve curve =
        pellwick::extensions::ListExtension::RandomElement(config->InterpolationCurves());
    const UIRandomItem& target = _items[_selectedItem];
    const float w = Width(*target.initItem);
    const float band = w + config->MaxExceedLastElementSize();
    const float nominal = target.pos.x - viewport->GetRect().width / 2;
    // `k` chooses where within the band around the target's middle the strip stops. With nominal
    // 3000 and band 120, k = 0 travels 3060, 0.5 travels 3000 and 1 travels 2940.
    const float travel = nominal + band / 2 - k * band;
    float done = 0;
    float tick = GetFirstTickerDistance(w);
    while (done < travel) {
        // The curve is read by distance covered, not by time, and gives a share of the full speed.
        // It must be above 0 from the start and all the way along, or `done` stops growing and the
        // loop does not end.
        const float share = curve.Evaluate(done / travel);
        const float step = config->Speed() * static_cast<float>(engine::Clock::DeltaTime()) * share;
        done += step;
        tick += step;
        if (tick >= w) {
            // Swings are full until the target's middle is reached; beyond it the ticker only
            // leans.
            TickerAnim(share, done < nominal);
            // The remainder is kept, so clicks stay in line with the cell edges at uneven frame
            // times.
            tick -= w;
        }
        SetContentX(ContentX() - step);
        co_await engine::NextFrame{};
        UpdateItemsVisibility();
    }
    co_await engine::WaitSeconds(std::chrono::duration<double>(0.2));
    EndTickerAnim();
    const float bump = EndPositionBumpAnim();
    // Waits out the bump and a little more, so that no tween still moves the strip when the
    // selection is shown.
    co_await engine::WaitSeconds(std::chrono::duration<double>(bump + 0.1));
    UpdateItemsVisibility();
    ShowSelected(selectItemTransform);
    // Hidden before the end delay, so that a click during it cannot show the selection again.
    HideSkipButton();
    co_await engine::WaitSeconds(std::chrono::duration<double>(config->EndAnimDelay()));
    onLaunchAnimCompleted.Invoke();
}

void AUIRandomItemSelector::CentreOnTarget() {
    UIRandomItem& target = _items[_selectedItem];
    // A bump still running would go on writing the position set next.
    Sequence::KillAll(*content);
    SetContentX(viewport->GetRect().width / 2 - target.pos.x);
    UpdateItemsVisibility();
    // The update above may be switched off or find no free view; this makes sure that the target
    // has one.
    if (!target.instance) GiveView(target, _selectedItem);
}

void AUIRandomItemSelector::ShowSelected(engine::Ref<engine::Transform> selectItemTransform) {
    // A second spin runs with visibility updates off, so the target may still lack a view.
    UIRandomItem& target = _items[_selectedItem];
    if (!target.instance) CentreOnTarget();
    // From here the chosen view must not be parked and handed to another cell. It comes after
    // CentreOnTarget, whose update still needs the flag.
    _canUpdateItemsVisibility = false;
    if (selectItemTransform) {
        target.instance->SetParent(selectItemTransform.Get(), true);
    } else {
        target.instance->SetAsLastSibling();
    }
    target.initItem->OnSelected(target);
}

void AUIRandomItemSelector::HideSkipButton() {
    if (!skipButton) return;
    skipButton->onClick.Remove({this, &AUIRandomItemSelector::SkipEndWheelAnim});
    skipButton->GetSceneObject().SetActive(false);
}

void AUIRandomItemSelector::SkipEndWheelAnim() {
    // Without a config the wheel counts as not skippable.
    if (!config || !config->SkippableWheel()) return;
    // Nothing stored, nothing to show.
    if (!_skipStored || !_initItem) return;
    // Stopped first, or the spin would go on scrolling and complete a second time.
    _launchAnimRoutine.Stop();
    SelectItem(_initItem);
    if (_selectedItem < 0) return;
    CentreOnTarget();
    ShowSelected(_selectItemTransform);
    // The same event as after a full spin, but without the end delay.
    onLaunchAnimCompleted.Invoke();
    HideSkipButton();
}

REGISTER_TYPE(RandomSelectorSelectionType) {
    type.Value("FindPreLastItem", RandomSelectorSelectionType::FindPreLastItem);
    type.Value("FindLastItem", RandomSelectorSelectionType::FindLastItem);
    type.Value("InsertAtIndex", RandomSelectorSelectionType::InsertAtIndex);
}

REGISTER_TYPE(UIRandomItemSelectorConfig, engine::Object) {
    using C = UIRandomItemSelectorConfig;
    type.Field("interpolationCurves", &C::interpolationCurves);
    type.Field("speed", &C::speed);
    type.Field("pooledItemsCount", &C::pooledItemsCount);
    type.Field("endAnimDelay", &C::endAnimDelay);
    type.Field("maxTickerAngle", &C::maxTickerAngle);
    type.Field("maxTickerEndAngle", &C::maxTickerEndAngle);
    type.Field("maxExceedLastElementSize", &C::maxExceedLastElementSize);
    type.Field("skippableWheel", &C::skippableWheel);
    type.Field("selectionType", &C::selectionType);
    type.Field("minimumItemsAfterSelection", &C::minimumItemsAfterSelection);
    type.Field("applyShuffle", &C::applyShuffle);
    type.Field("shuffleAtEachLoop", &C::shuffleAtEachLoop);
    type.Field("allowSideBySideIdenticalRewards", &C::allowSideBySideIdenticalRewards);
    type.Field("maxShuffleAttempts", &C::maxShuffleAttempts);
}

REGISTER_TYPE(WheelUIRandomItemSelectorConfig, UIRandomItemSelectorConfig) {
    // Only the field this type adds is listed; the others belong to the base config.
    type.Field("_allowSideBySideBestRewards",
               &WheelUIRandomItemSelectorConfig::_allowSideBySideBestRewards);
}

REGISTER_TYPE(AUIRandomItemSelector, engine::Behaviour) {
    using A = AUIRandomItemSelector;
    type.Field("config", &A::config, engine::Optional);
    type.Field("content", &A::content, engine::Optional);
    type.Field("viewport", &A::viewport, engine::Optional);
    type.Field("ticker", &A::ticker, engine::Optional);
    type.Field("skipButton", &A::skipButton, engine::Optional);
    // Published under its name as well as attached to the button's click in code.
    type.Method("SkipEndWheelAnim", &A::SkipEndWheelAnim);
}

REGISTER_TYPE(UIRandomItemSelector, AUIRandomItemSelector) {}

}  // namespace game::randomitemselector::ui

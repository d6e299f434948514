#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/async/scheduler.h"
#include "engine/object/object.h"
#include "inventory/resources/inventory_resource.h"

namespace game {
class UserDataSnapshot;
}

namespace game::rewards {

class RewardPage;
class ChoosableItemDisplayer;
struct Info;

/// The kind of one card of the reward page; the page lists kinds in a fixed order.
enum class Gain : int32_t {
    CURRENCY = 0,
    TOKEN = 1,
    CHEST = 2,
    RECAP = 3,
    TRAINING_CARD = 4,
    SKIN = 5,
    EVENT_POWER = 6,
    CHOOSABLE = 7,
    PERMA_BOOST = 8,
    EMOJI = 9,
    PERK = 10,
    VANITY_CHEST = 11,
    COACH_ICON = 12,
};

/// The animator states of the reward page's cards: chest states play on the chest layer, the
/// others on the reward layer.
struct RewardPageAnimName {
    static constexpr const char* CHEST_ARRIVAL = "ChestArrival";
    static constexpr const char* CHEST_OPENING = "ChestOpening";
    static constexpr const char* CHEST_OPENED = "ChestOpened";
    static constexpr const char* VANITY_CHEST_ARRIVAL = "VanityChestArrival";
    static constexpr const char* VANITY_CHEST_OPENING = "VanityChestOpening";
    static constexpr const char* VANITY_CHEST_OPENED = "VanityChestOpened";
    static constexpr const char* CARD_SHOWING = "CardShowing";
    static constexpr const char* CARD_SHOWN = "CardShown";
    static constexpr const char* CHOOSABLE_SHOWING = "ChoosableShowing";
    static constexpr const char* CHOOSABLE_SHOWN = "ChoosableShown";
    static constexpr const char* CHOOSABLE_LEFT = "ChoosedLeft";
    static constexpr const char* CHOOSABLE_RIGHT = "ChoosedRight";
    static constexpr const char* HIGHLIGHTED_CARD_SHOWING = "HighlightedCardShowing";
    static constexpr const char* HIGHLIGHTED_CARD_SHOWN = "HighlightedCardShown";
    static constexpr const char* HIGHLIGHTED_SKIN_SHOWING = "HighlightedSkinShowing";
    static constexpr const char* HIGHLIGHTED_SKIN_SHOWING_DUPLICATE =
        "HighlightedSkinShowingDuplicate";
    static constexpr const char* HIGHLIGHTED_SKIN_SHOWN = "HighlightedSkinShown";
    static constexpr const char* HIGHLIGHTED_SKIN_SHOWN_DUPLICATE = "HighlightedSkinShownDuplicate";
    static constexpr const char* HIGHLIGHTED_PERMA_BOOST_SHOWING = "HighlightedPermaBoostShowing";
    static constexpr const char* HIGHLIGHTED_PERMA_BOOST_SHOWN = "HighlightedPermaBoostShown";
    static constexpr const char* HIGHLIGHTED_PERK_SHOWING = "HighlightedPerkShowing";
    static constexpr const char* HIGHLIGHTED_PERK_SHOWN = "HighlightedPerkShown";
    static constexpr const char* HIGHLIGHTED_EMOJI_SHOWING = "HighlightedEmojiShowing";
    static constexpr const char* HIGHLIGHTED_EMOJI_SHOWING_DUPLICATE =
        "HighlightedEmojiShowingDuplicate";
    static constexpr const char* HIGHLIGHTED_EMOJI_SHOWN = "HighlightedEmojiShown";
    static constexpr const char* HIGHLIGHTED_EMOJI_SHOWN_DUPLICATE =
        "HighlightedEmojiShownDuplicate";
    static constexpr const char* WAITING_REWARD = "WaitingReward";
};

/// The reward page's own terms.
struct RewardPageLocalizeKey {
    static constexpr const char* TAP_TO_OPEN = "TAP_TO_OPEN";
    static constexpr const char* TAP_TO_CONTINUE = "TAP TO CONTINUE";
};

/// What a choice card needs of a gain: fill the card, count it up, hand it over.
class IDisplayableRewardInfo {
public:
    virtual ~IDisplayableRewardInfo() = default;
    virtual void ShowReward(ChoosableItemDisplayer& displayer) = 0;
    virtual bool HasCounter() const = 0;
    /// The fill running on the card, or none when the gain shows no count.
    virtual engine::Routine StartCounterFill(ChoosableItemDisplayer& displayer, RewardPage& page);
    virtual void StopCurrencyCounterFill(ChoosableItemDisplayer& displayer, engine::Routine fill);
    /// Hands the gain over now (a chosen training card is collected).
    virtual void OnReceive() {}
    /// The rarity background's index, or -1 for the default background.
    virtual int GetBackgroundPerRarity() const { return -1; }
};

/// A counted gain: its counter shows the snapshot's quantity of `SnapshotKey` before it, and
/// the gain adds `DeltaValue` to that snapshot when its card ends, so the next card of the
/// same key starts where this one ended. The snapshot is the page's, shared by every info of
/// one showing.
class ASnapshotRewardInfo {
public:
    ASnapshotRewardInfo(std::string snapshotKey, int32_t delta,
                        std::shared_ptr<UserDataSnapshot> snapshot, bool isVip);
    virtual ~ASnapshotRewardInfo() = default;

    const std::shared_ptr<UserDataSnapshot>& Snapshot() const { return _snapshot; }
    const std::string& SnapshotKey() const { return _snapshotKey; }
    bool IsVip() const { return _isVip; }
    int32_t InitialValue() const;
    int32_t FinalValue() const { return InitialValue() + _deltaValue; }
    int32_t DeltaValue() const { return _deltaValue; }
    void SetDeltaValue(int32_t delta) { _deltaValue = delta; }
    virtual void AddDeltaToSnapshot();

private:
    int32_t _deltaValue = -1;
    std::string _snapshotKey;
    std::shared_ptr<UserDataSnapshot> _snapshot;
    bool _isVip = false;
};

/// Plays the cards of one kind: `Show` is a frame routine run to its end by the page, one card
/// at a time. Owned by the page; lives as long as it.
class ARewardInfoProcessor : public engine::Object {
public:
    explicit ARewardInfoProcessor(RewardPage& page) : _rewardPage(&page) {}
    virtual engine::Routine Show(std::shared_ptr<Info> info) = 0;
    virtual bool CanShow(Info&) { return true; }

protected:
    RewardPage& Page() const { return *_rewardPage; }

private:
    RewardPage* _rewardPage;
};

/// A processor over elements of type T: `PreProcess` keeps (splits, merges) its own elements,
/// `Process` turns one into a card or none.
template <class T>
class RewardInfoProcessor : public ARewardInfoProcessor {
public:
    using ARewardInfoProcessor::ARewardInfoProcessor;

    virtual std::shared_ptr<Info> Process(const T& element) = 0;
    /// Every element as it comes, unless a kind keeps, splits or merges its own.
    virtual std::vector<T> PreProcess(const std::vector<T>& elements) { return elements; }

    std::vector<std::shared_ptr<Info>> Process(const std::vector<T>& elements) {
        std::vector<std::shared_ptr<Info>> infos;
        for (const T& element : PreProcess(elements)) {
            if (auto info = Process(element)) infos.push_back(std::move(info));
        }
        return infos;
    }
};

/// A processor whose cards wait for the card's continue (or convert) button: `Next` is that
/// press, and a press from before the wait is dropped.
template <class T>
class AContinuedInfoProcessor : public RewardInfoProcessor<T> {
public:
    using RewardInfoProcessor<T>::RewardInfoProcessor;
    void Next() { _next = true; }

protected:
    engine::Routine WaitForNext() {
        _next = false;
        while (!_next) co_await engine::NextFrame{};
        _next = false;
    }

private:
    bool _next = false;
};

}  // namespace game::rewards

#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/object/ref.h"
#include "services/threading/sequence.h"
#include "ui/flow/visibility/visibility_checker.h"

namespace engine {
class Object;
}
namespace engine::ui {
class ScrollView;
}

namespace game {

/// Marks the new cards of a collection page once they have been wholly on screen: it looks a
/// moment after the page opens, then at each scroll step, until the page closes. Held by the
/// page; main thread only.
class NewCardsWatch {
public:
    NewCardsWatch() = default;
    ~NewCardsWatch();
    NewCardsWatch(const NewCardsWatch&) = delete;
    NewCardsWatch& operator=(const NewCardsWatch&) = delete;

    /// Starts watching as the page opens. The cards are asked for at each look; the cards and
    /// the scroll view of the first start are kept for good. No look runs once `page` is gone.
    void Start(engine::Object& page, uiflow::VisibilityChecker::Provider cards,
               engine::ui::ScrollView* scroll);
    /// As above, for a list of cards the page holds and keeps up to date; the gone ones are left
    /// out of each look.
    template <class Card>
    void Start(engine::Object& page, const std::vector<engine::Ref<Card>>& cards,
               engine::ui::ScrollView* scroll) {
        Start(page, [&cards] { return LiveCards(cards); }, scroll);
    }
    /// The page closed: the first look, if it is still to come, and the scroll's looks end.
    void Stop();
    /// The page goes: as `Stop`, and the watch lets go of its cards and scroll view.
    void Forget();

private:
    template <class Card>
    static std::vector<uiflow::IVisibilityCheckerElement*> LiveCards(
        const std::vector<engine::Ref<Card>>& cards) {
        std::vector<uiflow::IVisibilityCheckerElement*> live;
        for (const engine::Ref<Card>& card : cards)
            if (card) live.push_back(card.Get());
        return live;
    }

    void Look();

    std::unique_ptr<uiflow::ScrollViewVisibilityChecker> _checker;
    std::optional<pellwick::legacy::Sequence> _firstLook;
    bool _watching = false;
};

}  // namespace game

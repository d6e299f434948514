#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "collection/pages/stored_sort_index.h"
#include "engine/async/routine.h"

namespace game {

/// The sorts of a collection page whose cards stand in the blocks of their categories: for each
/// mode one sorter a block, the mode shown (kept in the synchronised data under the page's key)
/// and the sorters' running animations. The page runs the routine that waits for them, so that
/// the wait ends with the page. Main thread only.
template <class Sorter>
class CategorySorts {
public:
    using Mode = std::vector<std::shared_ptr<Sorter>>;
    using Predicate = typename Sorter::Predicate;

    /// A mode: its name's term, whether a block it leaves empty speaks of owned items, and the
    /// rules of the items it leaves out (none: it shows every item).
    struct Rule {
        const char* term;
        bool ownedFilter;
        std::optional<std::vector<Predicate>> filter;
    };

    /// Makes the modes again, one a rule, each with a sorter for every category whose block has
    /// a holder, over the category's `items`; `withoutBlock` hears of each other category once a
    /// mode. Running animations go on until stopped.
    template <class Category, class Items>
    void Build(
        std::span<const Rule> rules, std::vector<Category>& categories, Items Category::* items,
        const std::shared_ptr<typename Sorter::CardMap>& cards,
        const std::type_identity_t<std::function<void(const Category&)>>& withoutBlock = {}) {
        _modes.clear();
        for (const Rule& rule : rules) {
            Mode sorters;
            for (Category& category : categories) {
                auto* block = category.categoryUI.Get();
                if (!block || !block->Holder()) {
                    if (withoutBlock) withoutBlock(category);
                    continue;
                }
                auto sorter = std::make_shared<Sorter>(rule.ownedFilter, rule.term,
                                                       block->SorterHeader(), rule.filter);
                sorter->Init(category.*items, cards);
                sorters.push_back(std::move(sorter));
            }
            _modes.push_back(std::move(sorters));
        }
    }

    bool Empty() const { return _modes.empty(); }
    int32_t Index() const { return _index; }
    /// The stored mode, the first for a stored value outside the `modes` a page has.
    void ShowStored(const char* key, int32_t modes) { _index = StoredSortIndex(key, modes); }
    /// Moves on to the next mode, the first after the last, and stores it. Not for no modes.
    void ShowNext(const char* key) {
        _index = (_index + 1) % static_cast<int32_t>(_modes.size());
        StoreSortIndex(key, _index);
    }

    /// The mode shown, or null while the index lies outside the modes made.
    const Mode* Shown() const {
        if (_index < 0 || _index >= static_cast<int32_t>(_modes.size())) return nullptr;
        return &_modes[static_cast<size_t>(_index)];
    }
    /// The shown mode's first sorter, which names the mode; null without one.
    Sorter* ShownSorter() const {
        const Mode* mode = Shown();
        return mode && !mode->empty() ? mode->front().get() : nullptr;
    }
    /// The shown mode's name, or nothing for a mode without a sorter.
    std::string ShownName() const {
        Sorter* sorter = ShownSorter();
        return sorter ? sorter->LocalizedSortName() : std::string();
    }
    /// Every sorter of the shown mode sorts at once.
    void InstantSort() const {
        if (const Mode* mode = Shown())
            for (const auto& sorter : *mode) sorter->InstantSort();
    }

    /// Stops the running animations and starts the shown mode's; answers that mode, which stays
    /// whole while the modes are made again.
    Mode StartSorting() {
        StopSorting();
        const Mode* shown = Shown();
        Mode mode = shown ? *shown : Mode();
        for (const auto& sorter : mode) _sorterRoutines.push_back(sorter->Sort());
        return mode;
    }
    void StopSorting() {
        for (engine::Routine& routine : _sorterRoutines) routine.Stop();
        _sorterRoutines.clear();
    }
    static bool AnySorting(const Mode& mode) {
        return std::ranges::any_of(mode, [](const auto& sorter) { return sorter->IsSorting(); });
    }

private:
    std::vector<Mode> _modes;
    int32_t _index = 0;
    std::vector<engine::Routine> _sorterRoutines;
};

}  // namespace game

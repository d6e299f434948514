#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/transform.h"
#include "engine/time/random.h"

namespace game {

/// Merges, unique adds, searches and random draws over the game's lists. Equality is the
/// element type's own. A draw takes exactly one integer in [0, n) from the caller's seeded
/// source, or from the engine's shared generator when there is none, so that a seeded track
/// comes out the same on every run. Main thread only.
class ListUtility {
public:
    /// A draw by weight: one integer is drawn in [0, total), even when the total is 0, and the
    /// first element whose running sum of weights passes it is the pick. Empty when nothing can
    /// be picked (no element, or every weight 0). A negative weight counts as 0.
    template <class T, class Weight>
    static std::optional<T> TryGetWeightedElement(const std::vector<T>& list, Weight weightOf,
                                                  engine::SubtractiveRandom* random = nullptr);
    /// An element at a drawn position; empty for an empty list, drawing nothing.
    template <class T>
    static std::optional<T> TryGetRandomElement(const std::vector<T>& list,
                                                engine::SubtractiveRandom* random = nullptr);
    /// `count` draws, repeats allowed; empty for an empty list.
    template <class T>
    static std::optional<std::vector<T>> TryGetRandomElements(
        const std::vector<T>& list, int count, engine::SubtractiveRandom* random = nullptr);
    /// `count` draws, none equal to the one just before it: a draw equal to it is discarded
    /// and drawn again. A list of one element gives it `count` times without a draw; a list
    /// whose elements are all equal keeps its first draw and repeats it without further draws.
    template <class T>
    static std::optional<std::vector<T>> TryGetRandomElementsNoConsecutive(
        const std::vector<T>& list, int count, engine::SubtractiveRandom* random = nullptr);

    template <class T>
    static std::vector<T> CopyTo(const std::vector<T>& list) {
        return list;
    }
    /// The component whose world position is nearest to `position`, the earlier one on a tie.
    /// Throws std::invalid_argument for an empty list.
    template <class T>
    static T* GetClosestFromPosition(const std::vector<T*>& list, glm::vec3 position);

    /// Appends each element the list does not hold yet, in order.
    template <class T>
    static void AddRangeUnique(std::vector<T>& list, const std::vector<T>& toAdd) {
        for (const T& element : toAdd) AddUnique(list, element);
    }
    template <class T>
    static void AddUnique(std::vector<T>& list, const T& element) {
        SafelyAdd(list, element);
    }
    /// Removes, for each element of `toRemove`, the first equal element of the list.
    template <class T>
    static void RemoveRange(std::vector<T>& list, const std::vector<T>& toRemove);
    /// Overwrites the first equal element in place and answers its position, or appends and
    /// answers the new count.
    template <class T>
    static int AddAndReplaceIfExists(std::vector<T>& list, const T& element);
    template <class T, class Range>
    static void AddRangeAndReplaceIfExists(std::vector<T>& list, const Range& sequence) {
        for (const auto& element : sequence) AddAndReplaceIfExists(list, element);
    }
    /// The same; nothing happens when either is missing. `warningEmitter` and `listName` name
    /// the caller and the table being merged.
    template <class T, class Range>
    static void AddRangeAndReplaceIfExitsWithValidation(std::vector<T>* list, const Range* sequence,
                                                        std::string_view warningEmitter,
                                                        std::string_view listName) {
        if (!list || !sequence) return;
        AddRangeAndReplaceIfExists(*list, *sequence);
    }

    /// Throws std::invalid_argument for an empty list.
    template <class T>
    static const T& GetLast(const std::vector<T>& list);
    /// As above; throws std::logic_error for a missing list.
    template <class T>
    static const T& GetLast(const std::vector<T>* list) {
        if (!list) throw std::logic_error("Given list is null, can not get last element");
        return GetLast(*list);
    }
    template <class T, class Predicate>
    static int CountOccurence(const std::vector<T>& list, Predicate predicate) {
        return static_cast<int>(std::count_if(list.begin(), list.end(), predicate));
    }
    /// Appends unless an equal element is held; true when it was appended.
    template <class T>
    static bool SafelyAddInList(const T& element, std::vector<T>& list) {
        return SafelyAdd(list, element);
    }
    template <class T>
    static bool SafelyAdd(std::vector<T>& list, const T& element);

    template <class T>
    struct SplitResult {
        std::vector<T> trueList;
        std::vector<T> falseList;
    };
    template <class T, class Predicate>
    static SplitResult<T> Split(const std::vector<T>& list, Predicate predicate);
    /// The first element for which `predicate` holds.
    template <class T, class Predicate>
    static std::optional<T> TryGet(const std::vector<T>& list, Predicate predicate);

    /// One integer in [0, n) from `random`, or from the engine's shared generator.
    static int32_t Draw(int32_t n, engine::SubtractiveRandom* random) {
        return random ? random->Next(n) : engine::Random::Range(0, n);
    }
};

/// Random picks, searches and removal by position on arrays and lists.
class ListExtensions {
public:
    /// Null for an empty list; draws from the engine's shared generator.
    template <class T>
    static T* PickRandomElementInList(const std::vector<T*>& list) {
        if (list.empty()) return nullptr;
        return list[size_t(engine::Random::Range(0, static_cast<int>(list.size())))];
    }
    /// Throws std::invalid_argument for an empty array.
    template <class T>
    static const T& PickRandomElementInArray(std::span<const T> array) {
        if (array.empty()) throw std::invalid_argument("Given array has no element to pick");
        return array[size_t(engine::Random::Range(0, static_cast<int>(array.size())))];
    }
    /// The first position holding an equal element, or -1.
    template <class T>
    static int IndexOf(std::span<const T> array, const T& element) {
        const auto found = std::find(array.begin(), array.end(), element);
        return found == array.end() ? -1 : static_cast<int>(found - array.begin());
    }
    /// A copy without the element at `index`; throws std::out_of_range outside the array.
    template <class T>
    static std::vector<T> RemoveAt(std::span<const T> array, int index);
    /// Calls `callback` with each element from the last to the first, then empties the list
    /// when `clear` is set.
    template <class T, class Callback>
    static void ApplyCallbackToList(std::vector<T>& list, Callback callback, bool clear = false) {
        for (size_t i = list.size(); i-- > 0;) callback(list[i]);
        if (clear) list.clear();
    }
};

/// Merging incoming rows into an insertion-ordered set: a row equal to a held one takes the
/// held one's place.
class HashSetUtility {
public:
    template <class Set, class Range>
    static void AddRangeAndReplaceIfExitsWithValidation(Set* set, const Range* sequence,
                                                        std::string_view warningEmitter,
                                                        std::string_view listName);
};

/// Unique adds to first-in first-out queues.
class QueueUtility {
public:
    template <class Queue, class T>
    static void EnqueueUnique(Queue& queue, const T& element) {
        if (std::find(queue.begin(), queue.end(), element) == queue.end()) queue.push_back(element);
    }
};

// ---- templates ----

template <class T, class Weight>
std::optional<T> ListUtility::TryGetWeightedElement(const std::vector<T>& list, Weight weightOf,
                                                    engine::SubtractiveRandom* random) {
    std::vector<int32_t> weights;
    weights.reserve(list.size());
    int64_t total = 0;
    for (const T& element : list) {
        weights.push_back(std::max<int32_t>(0, weightOf(element)));
        total += weights.back();
    }
    const auto limit = static_cast<int64_t>(std::numeric_limits<int32_t>::max());
    const int64_t drawn = Draw(static_cast<int32_t>(std::min(total, limit)), random);
    int64_t sum = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        sum += weights[i];
        if (drawn < sum) return list[i];
    }
    return std::nullopt;
}

template <class T>
std::optional<T> ListUtility::TryGetRandomElement(const std::vector<T>& list,
                                                  engine::SubtractiveRandom* random) {
    if (list.empty()) return std::nullopt;
    return list[size_t(Draw(static_cast<int32_t>(list.size()), random))];
}

template <class T>
std::optional<std::vector<T>> ListUtility::TryGetRandomElements(const std::vector<T>& list,
                                                                int count,
                                                                engine::SubtractiveRandom* random) {
    if (list.empty()) return std::nullopt;
    std::vector<T> result;
    for (int i = 0; i < count; ++i) result.push_back(*TryGetRandomElement(list, random));
    return result;
}

template <class T>
std::optional<std::vector<T>> ListUtility::TryGetRandomElementsNoConsecutive(
    const std::vector<T>& list, int count, engine::SubtractiveRandom* random) {
    if (list.empty()) return std::nullopt;
    std::vector<T> result;
    if (count <= 0) return result;
    if (list.size() == 1) return std::vector<T>(size_t(count), list.front());
    const bool allEqual = std::all_of(list.begin() + 1, list.end(),
                                      [&](const T& element) { return element == list.front(); });
    if (allEqual) {
        // No draw could ever differ: the first is accepted, and redrawing would never end.
        const T first = *TryGetRandomElement(list, random);
        return std::vector<T>(size_t(count), first);
    }
    while (result.size() < size_t(count)) {
        T drawn = *TryGetRandomElement(list, random);
        if (!result.empty() && drawn == result.back()) continue;
        result.push_back(std::move(drawn));
    }
    return result;
}

template <class T>
T* ListUtility::GetClosestFromPosition(const std::vector<T*>& list, glm::vec3 position) {
    if (list.empty()) throw std::invalid_argument("Given list is null or empty");
    float best = std::numeric_limits<float>::max();
    T* closest = nullptr;
    for (T* element : list) {
        const float distance = glm::distance(element->GetTransform().Position(), position);
        if (distance < best) {
            best = distance;
            closest = element;
        }
    }
    return closest;
}

template <class T>
void ListUtility::RemoveRange(std::vector<T>& list, const std::vector<T>& toRemove) {
    for (const T& element : toRemove) {
        const auto found = std::find(list.begin(), list.end(), element);
        if (found != list.end()) list.erase(found);
    }
}

template <class T>
int ListUtility::AddAndReplaceIfExists(std::vector<T>& list, const T& element) {
    const auto found = std::find(list.begin(), list.end(), element);
    if (found != list.end()) {
        *found = element;
        return static_cast<int>(found - list.begin());
    }
    list.push_back(element);
    return static_cast<int>(list.size());
}

template <class T>
const T& ListUtility::GetLast(const std::vector<T>& list) {
    if (list.empty()) {
        throw std::invalid_argument("Given list has no element, can not get last element");
    }
    return list.back();
}

template <class T>
bool ListUtility::SafelyAdd(std::vector<T>& list, const T& element) {
    if (std::find(list.begin(), list.end(), element) != list.end()) return false;
    list.push_back(element);
    return true;
}

template <class T, class Predicate>
ListUtility::SplitResult<T> ListUtility::Split(const std::vector<T>& list, Predicate predicate) {
    SplitResult<T> result;
    for (const T& element : list) {
        (predicate(element) ? result.trueList : result.falseList).push_back(element);
    }
    return result;
}

template <class T, class Predicate>
std::optional<T> ListUtility::TryGet(const std::vector<T>& list, Predicate predicate) {
    const auto found = std::find_if(list.begin(), list.end(), predicate);
    if (found == list.end()) return std::nullopt;
    return *found;
}

template <class T>
std::vector<T> ListExtensions::RemoveAt(std::span<const T> array, int index) {
    if (index < 0 || size_t(index) >= array.size()) {
        throw std::out_of_range("position " + std::to_string(index) + " is outside the array");
    }
    std::vector<T> result(array.begin(), array.begin() + index);
    result.insert(result.end(), array.begin() + index + 1, array.end());
    return result;
}

template <class Set, class Range>
void HashSetUtility::AddRangeAndReplaceIfExitsWithValidation(Set* set, const Range* sequence,
                                                             std::string_view /*warningEmitter*/,
                                                             std::string_view /*listName*/) {
    if (!set || !sequence) return;
    for (const auto& element : *sequence) {
        const auto found = set->find(element);
        if (found == set->end()) {
            set->insert(element);
            continue;
        }
        const auto position = found - set->begin();
        set->erase(found);
        set->insert_at_position(set->begin() + position, element);
    }
}

}  // namespace game

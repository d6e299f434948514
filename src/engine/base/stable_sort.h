#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace engine {

// The one sort for game data. `std::sort` is undefined for a comparison that is not a strict
// weak order, and several of the game's comparisons are not (cyclic ties, truncated differences,
// comparisons that write state). These sorts stay in bounds, call the comparison only on elements
// of the range, and finish in a fixed number of steps whatever it answers; for a consistent
// comparison the result is the stable order.
//
// A comparison is either a "less" predicate, bool(a, b) true when a goes before b, or a
// three-way comparison, int(a, b) below zero when a goes before b, zero for a tie.

/// Stable merge sort: equal elements keep their order. O(n log n) comparisons, O(n) extra space.
template <typename Iterator, typename Compare>
void StableSort(Iterator first, Iterator last, Compare compare);

template <typename Range, typename Compare>
void StableSort(Range& range, Compare compare) {
    StableSort(std::begin(range), std::end(range), compare);
}

/// Sorts with the natural order of the elements.
template <typename Range>
void StableSort(Range& range) {
    StableSort(std::begin(range), std::end(range),
               [](const auto& a, const auto& b) { return a < b; });
}

/// Stable insertion sort: each element moves left past the elements that it goes before.
/// Quadratic; for short lists whose comparison only orders neighbours sensibly.
template <typename Iterator, typename Compare>
void InsertionSort(Iterator first, Iterator last, Compare compare);

template <typename Range, typename Compare>
void InsertionSort(Range& range, Compare compare) {
    InsertionSort(std::begin(range), std::end(range), compare);
}

// ---------------------------------------------------------------------------------------------

namespace sort_detail {

/// True when b must go before a (so a tie keeps a first).
template <typename Compare, typename T>
bool GoesBefore(Compare& compare, const T& b, const T& a) {
    using Answer = decltype(compare(b, a));
    if constexpr (std::same_as<std::remove_cvref_t<Answer>, bool>) {
        return compare(b, a);
    } else {
        return compare(b, a) < 0;
    }
}

constexpr std::ptrdiff_t kInsertionRun = 16;

template <typename T, typename Compare>
void InsertionSortSpan(T* items, std::ptrdiff_t count, Compare& compare) {
    for (std::ptrdiff_t i = 1; i < count; ++i) {
        std::ptrdiff_t j = i;
        while (j > 0 && GoesBefore(compare, items[j], items[j - 1])) {
            std::swap(items[j], items[j - 1]);
            --j;
        }
    }
}

/// `buffer` has room reserved for half the elements, so that it never reallocates; elements need
/// only be movable.
template <typename T, typename Compare>
void MergeSortSpan(T* items, std::vector<T>& buffer, std::ptrdiff_t count, Compare& compare) {
    if (count <= kInsertionRun) {
        InsertionSortSpan(items, count, compare);
        return;
    }
    const std::ptrdiff_t half = count / 2;
    MergeSortSpan(items, buffer, half, compare);
    MergeSortSpan(items + half, buffer, count - half, compare);
    buffer.clear();
    for (std::ptrdiff_t i = 0; i < half; ++i) buffer.push_back(std::move(items[i]));
    // Bounded by both halves' counts, so an inconsistent answer only changes the order.
    std::ptrdiff_t left = 0;
    std::ptrdiff_t right = half;
    std::ptrdiff_t out = 0;
    while (left < half && right < count) {
        if (GoesBefore(compare, items[right], buffer[left])) {
            items[out++] = std::move(items[right++]);
        } else {
            items[out++] = std::move(buffer[left++]);
        }
    }
    while (left < half) items[out++] = std::move(buffer[left++]);
}

/// Insertion sort of a short range where it lies: no copy, so no allocation.
template <typename Iterator, typename Compare>
void InsertionSortInPlace(Iterator first, std::ptrdiff_t count, Compare& compare) {
    for (std::ptrdiff_t i = 1; i < count; ++i) {
        for (std::ptrdiff_t j = i; j > 0 && GoesBefore(compare, first[j], first[j - 1]); --j)
            std::iter_swap(first + j, first + (j - 1));
    }
}

}  // namespace sort_detail

template <typename Iterator, typename Compare>
void StableSort(Iterator first, Iterator last, Compare compare) {
    using T = typename std::iterator_traits<Iterator>::value_type;
    if constexpr (std::random_access_iterator<Iterator>) {
        // The usual lists of a frame (racers, rows, rewards) are short: sorted where they lie.
        if (last - first <= sort_detail::kInsertionRun) {
            sort_detail::InsertionSortInPlace(first, last - first, compare);
            return;
        }
    }
    std::vector<T> items(std::make_move_iterator(first), std::make_move_iterator(last));
    const auto count = static_cast<std::ptrdiff_t>(items.size());
    if (count > 1) {
        std::vector<T> buffer;
        buffer.reserve(static_cast<size_t>(count / 2 + 1));
        sort_detail::MergeSortSpan(items.data(), buffer, count, compare);
    }
    std::move(items.begin(), items.end(), first);
}

template <typename Iterator, typename Compare>
void InsertionSort(Iterator first, Iterator last, Compare compare) {
    using T = typename std::iterator_traits<Iterator>::value_type;
    std::vector<T> items(std::make_move_iterator(first), std::make_move_iterator(last));
    sort_detail::InsertionSortSpan(items.data(), static_cast<std::ptrdiff_t>(items.size()),
                                   compare);
    std::move(items.begin(), items.end(), first);
}

}  // namespace engine

#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/ordered_map.h"

namespace game::gamedata {

/// The key text of an optional column: an absent text keys like the empty one.
inline const std::string& KeyOf(const std::optional<std::string>& text) {
    static const std::string empty;
    return text ? *text : empty;
}
inline const std::string& KeyOf(const std::string& text) { return text; }

/// A tuple of the values that `Identity()` names, to keep as a key.
template <class... T>
std::tuple<std::decay_t<T>...> ValueTuple(const std::tuple<T...>& columns) {
    return columns;
}

/// Rows of one table kept once each under the row's own equality, in the order they entered.
/// A row's equality is its `Identity()`, a tuple of the columns that count. Adding a row equal
/// to one already held replaces that row in its place.
template <class Row>
class RowSet {
public:
    using Identity = decltype(ValueTuple(std::declval<const Row&>().Identity()));

    RowSet() = default;
    explicit RowSet(const std::vector<Row>& rows) {
        for (const Row& row : rows) Merge(row);
    }

    /// Replaces the equal row in its place, or appends; true when appended.
    bool Merge(const Row& row) {
        auto [found, added] = _index.try_emplace(ValueTuple(row.Identity()), _rows.size());
        if (added) {
            _rows.push_back(row);
        } else {
            _rows[found->second] = row;
        }
        return added;
    }
    /// Appends unless an equal row is held; true when appended.
    bool AddIfAbsent(const Row& row) {
        auto [found, added] = _index.try_emplace(ValueTuple(row.Identity()), _rows.size());
        if (added) _rows.push_back(row);
        return added;
    }
    bool Contains(const Row& row) const { return _index.contains(ValueTuple(row.Identity())); }

    const std::vector<Row>& Rows() const { return _rows; }
    size_t size() const { return _rows.size(); }
    bool empty() const { return _rows.empty(); }
    auto begin() const { return _rows.begin(); }
    auto end() const { return _rows.end(); }

private:
    std::vector<Row> _rows;
    std::map<Identity, size_t> _index;
};

template <class Row>
using SharedRowSet = std::shared_ptr<RowSet<Row>>;

template <class T>
using SharedList = std::shared_ptr<std::vector<T>>;

template <class T>
using TextMap = engine::OrderedMap<std::string, T>;

template <class T>
using SharedTextMap = std::shared_ptr<TextMap<T>>;

template <class T>
SharedList<T> MakeList(const std::vector<T>& rows = {}) {
    return std::make_shared<std::vector<T>>(rows);
}

/// Rows grouped under a key, each group in table order; every row is kept.
template <class Row, class KeyFn>
TextMap<std::vector<Row>> GroupRows(const std::vector<Row>& rows, KeyFn key) {
    TextMap<std::vector<Row>> groups;
    for (const Row& row : rows) groups[std::string(KeyOf(key(row)))].push_back(row);
    return groups;
}

/// The same with a shared map, so that copies of a configuration see later additions.
template <class Row, class KeyFn>
SharedTextMap<std::vector<Row>> SharedGroups(const std::vector<Row>& rows, KeyFn key) {
    return std::make_shared<TextMap<std::vector<Row>>>(GroupRows(rows, key));
}

/// Appends `row` unless an equal one is in `list`.
template <class Row>
bool AddUnique(std::vector<Row>& list, const Row& row) {
    for (const Row& held : list) {
        if (held.Identity() == row.Identity()) return false;
    }
    list.push_back(row);
    return true;
}

}  // namespace game::gamedata

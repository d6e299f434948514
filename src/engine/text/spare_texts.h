#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// Empty texts kept with their room, for a list whose entries come and go in a moment that must
/// not allocate: an entry made from a spare costs no allocation while its text fits, and an entry
/// let go gives its room back. Holds at most as many spares as room was kept for.
class SpareTexts {
public:
    /// Keeps at least `count` spares with room for `length` characters, counting those kept.
    void KeepRoomFor(size_t count, size_t length) {
        size_t roomy = 0;
        for (const std::string& spare : _spares) {
            if (spare.capacity() >= length) ++roomy;
        }
        if (_spares.capacity() < _spares.size() + count - std::min(roomy, count))
            _spares.reserve(_spares.size() + count - std::min(roomy, count));
        for (; roomy < count; ++roomy) _spares.emplace_back().reserve(length);
    }

    /// A text holding `text`, made in the room of the last spare when it fits (the spares are
    /// alike, made by `KeepRoomFor` or given back), else made anew.
    std::string Make(std::string_view text) {
        std::string made;
        if (!_spares.empty() && _spares.back().capacity() >= text.size()) {
            made = std::move(_spares.back());
            _spares.pop_back();
        }
        made.assign(text);
        return made;
    }

    /// Takes back the room of a text no longer used; dropped when no room was kept for it.
    void GiveBack(std::string&& text) {
        if (_spares.size() == _spares.capacity() || text.capacity() <= kShortText) return;
        text.clear();
        _spares.push_back(std::move(text));
    }

    size_t Count() const { return _spares.size(); }

private:
    /// A text this short lives inside its string: its room is worth nothing.
    static constexpr size_t kShortText = 15;

    std::vector<std::string> _spares;
};

/// `text` in the room of one of `spares`: the smallest that holds it, so that the larger rooms
/// stay for longer texts, else the last one, which grows; made anew when there is none.
inline std::string InSmallestSpare(std::vector<std::string>& spares, std::string_view text) {
    std::string room;
    if (!spares.empty()) {
        auto chosen = spares.end() - 1;
        bool fits = false;
        for (auto spare = spares.begin(); spare != spares.end(); ++spare) {
            if (spare->capacity() < text.size()) continue;
            if (!fits || spare->capacity() < chosen->capacity()) chosen = spare;
            fits = true;
        }
        room = std::move(*chosen);
        spares.erase(chosen);
    }
    room.assign(text);
    return room;
}

}  // namespace engine

#include "data/file_storage_state.h"

#include <algorithm>

#include "engine/text/spare_texts.h"

namespace pellwick::data {

using namespace storage_room;

std::string InSpareRoom(FileStorage::State& state, std::string_view name) {
    return engine::InSmallestSpare(state._spareNames, name);
}

void TopUpSpareEntries(FileStorage::State& state) {
    state._spareEntries.TopUp(state._memoryCache, kSpareEntries, kSpareNameRoom, [] {
        auto text = std::make_shared<std::string>();
        text->reserve(kSpareTextRoom);
        return text;
    });
    state._absent.reserve(state._absent.size() + state._spareEntries.Size());
    // The largest kept room is made twice the largest a growing text needed, for the next.
    const size_t growing = std::min(2 * state._largestGrowing, kMostSpareTextRoom);
    std::shared_ptr<std::string>* largest = nullptr;
    for (auto& spare : state._spareEntries.Kept()) {
        std::shared_ptr<std::string>& room = spare.mapped();
        if (room.use_count() == 1 && (!largest || room->capacity() > (*largest)->capacity()))
            largest = &room;
    }
    if (largest && (*largest)->capacity() < growing) (*largest)->reserve(growing);
    // Their names are listed for the next commit in kept room too.
    while (state._spareNames.size() < kSpareEntries)
        state._spareNames.emplace_back().reserve(kSpareNameRoom);
}

FileStorage::State::Texts::node_type TakeSpareEntry(FileStorage::State& state,
                                                    std::string_view name, size_t size) {
    return state._spareEntries.Take(name, [size](const auto& entry, const auto& best) {
        const size_t room = entry.mapped()->capacity(), bestRoom = best.mapped()->capacity();
        if ((room >= size) != (bestRoom >= size)) return room >= size;
        return room >= size ? room < bestRoom : room > bestRoom;
    });
}

void KeepSpareEntry(FileStorage::State& state, FileStorage::State::Texts::node_type entry) {
    const size_t room = entry.mapped()->capacity();
    if (room > kSpareTextRoom) state._largestGrowing = std::max(state._largestGrowing, room);
    if (room <= kSpareTextRoom) return state._spareEntries.Keep(std::move(entry));
    if (room > kMostSpareTextRoom) return;
    auto& kept = state._spareEntries.Kept();
    auto smallest = kept.end();
    size_t large = 0;
    for (auto spare = kept.begin(); spare != kept.end(); ++spare) {
        const size_t spareRoom = spare->mapped()->capacity();
        if (spareRoom <= kSpareTextRoom) continue;
        ++large;
        if (smallest == kept.end() || spareRoom < smallest->mapped()->capacity()) smallest = spare;
    }
    if (large < kMostLargeRooms) return state._spareEntries.Keep(std::move(entry));
    if (smallest->mapped()->capacity() < room) *smallest = std::move(entry);
}

void GrowInKeptRoom(FileStorage::State& state, std::shared_ptr<std::string>& text, size_t size,
                    bool atItsEnd) {
    if (text->capacity() >= size) return;
    if (atItsEnd) state._largestGrowing = std::max(state._largestGrowing, size);
    std::shared_ptr<std::string>* chosen = nullptr;
    for (auto& spare : state._spareEntries.Kept()) {
        std::shared_ptr<std::string>& room = spare.mapped();
        if (room.use_count() > 1 || room->capacity() < size) continue;
        if (!atItsEnd && room->capacity() / 4 > size) continue;
        if (!chosen || room->capacity() < (*chosen)->capacity()) chosen = &room;
    }
    if (!chosen) return;
    (*chosen)->assign(*text);
    std::swap(text, *chosen);
}

void KeepSpare(FileStorage::State& state, std::string&& name) {
    if (state._spareNames.size() < kMostSpareNames) state._spareNames.push_back(std::move(name));
}

}  // namespace pellwick::data

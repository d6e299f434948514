/*
 * Draws random names and sprite addresses from lists, with or without repeats. Drawing without
 * repeats takes entries out of a second list, the pool, which is refilled from the full list when
 * it runs empty; changes to the full list reach the pool only at that refill. Names are drawn
 * through a generator the caller may pass in, sprites through the engine's static Random. With
 * nothing to draw from, a name draw throws, while a sprite draw gives an empty string.
 */
#include "race/opponents/random_pickers.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/number_format.h"
#include "engine/text/utf.h"
#include "engine/time/random.h"
#include "extensions/random/default_random.h"

namespace game {

REGISTER_TYPE(RandomString) {
    type.Field("randomStrings", &RandomString::randomStrings, engine::Optional);
    type.Field("csvContent", &RandomString::csvContent, engine::Optional);
    type.Field("maxLines", &RandomString::maxLines, engine::Optional);
    type.Field("maxCharacters", &RandomString::maxCharacters, engine::Optional);
    // The pool is a field too, so it can arrive with the asset's data; if it does, the first draws
    // without repeats come from it and not from the full list.
    type.Field("availableStrings", &RandomString::availableStrings, engine::Optional);
}

REGISTER_TYPE(RandomSprite) {
    type.Field("randomSprites", &RandomSprite::randomSprites, engine::Optional);
    type.Field("availableSprites", &RandomSprite::availableSprites, engine::Optional);
}

// ---- RandomString ---------------------------------------------------------------------------

namespace {

// Uses the caller's generator by reference, so the draw advances that generator itself and not a
// copy. The fallback is built only when none is passed and lives for this one call. Both callers
// rule out an empty list first, so `count` is at least 1.
int32_t Draw(engine::SubtractiveRandom* random, size_t count) {
    std::optional<engine::SubtractiveRandom> fallback;
    if (!random) fallback.emplace(pellwick::extensions::NewDefaultRandom());
    return (random ? *random : *fallback).Next(static_cast<int32_t>(count));
}

}  // namespace

std::string RandomString::GetRandomString(engine::SubtractiveRandom* random) const {
    if (randomStrings.empty()) throw std::out_of_range("RandomString: no name to draw");
    return randomStrings[static_cast<size_t>(Draw(random, randomStrings.size()))];
}

std::string RandomString::GetRandomStringNoDuplicates(engine::SubtractiveRandom* random) {
    if (availableStrings.empty()) availableStrings = randomStrings;
    if (availableStrings.empty()) throw std::out_of_range("RandomString: no name to draw");
    const auto index = static_cast<size_t>(Draw(random, availableStrings.size()));
    std::string name = availableStrings[index];
    // Fills the gap with the last entry, so nothing has to shift; the name was copied out first
    // because its slot is overwritten. The pool's order changes, which decides what later indices
    // mean: drawing index 1 from A, B, C, D leaves A, D, C.
    availableStrings[index] = availableStrings.back();
    availableStrings.pop_back();
    return name;
}

// Repeats start once the pool runs out: with a full pool of three distinct names and a `listSize`
// of 5, the first three differ, then the pool refills and the last two differ from each other. A
// size of zero or less draws nothing and so cannot throw.
std::vector<std::string> RandomString::GetRandomStrings(int32_t listSize) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < listSize; ++i) names.push_back(GetRandomStringNoDuplicates(nullptr));
    return names;
}

void RandomString::AddNamesFromCSVContent() {
    int32_t added = 0;
    size_t start = 0;
    // `maxLines` limits the names added, not the lines read, so rejected lines do not use it up.
    // The `<=` admits one empty line after a final line break, which the length test drops.
    while (start <= csvContent.size() && added < maxLines) {
        size_t end = csvContent.find('\n', start);
        if (end == std::string::npos) end = csvContent.size();
        // A carriage return stays part of the line, as the source gives it.
        const std::string line = csvContent.substr(start, end - start);
        const size_t comma = line.rfind(',');
        // A line without a comma is taken whole; "7,blue,Nora" gives "Nora".
        const std::string name = comma == std::string::npos ? line : line.substr(comma + 1);
        const size_t length = engine::Utf16Length(name);
        // The search covers names from before this call as well as those just added, so a second
        // run over the same text skips what the first one added.
        if (length >= 3 && length <= static_cast<size_t>(maxCharacters) &&
            std::find(randomStrings.begin(), randomStrings.end(), name) == randomStrings.end()) {
            randomStrings.push_back(name);
            ++added;
        }
        start = end + 1;
    }
}

void RandomString::LogContent() const {
    std::string text;
    for (const std::string& name : randomStrings) text += name + "\n";
    engine::Log::Info(text);
}

// ---- RandomSprite ---------------------------------------------------------------------------

std::string RandomSprite::GetRandomSprite() const {
    if (randomSprites.empty()) return std::string();
    // The size itself is the upper bound, which relies on Range leaving that bound out for
    // integers.
    return randomSprites[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(randomSprites.size())))];
}

std::string RandomSprite::GetSpriteByName(const std::string& name) const {
    const auto found = std::find(randomSprites.begin(), randomSprites.end(), name);
    return found != randomSprites.end() ? *found : GetRandomSprite();
}

std::string RandomSprite::GetRandomSpriteNoDuplicates() {
    if (availableSprites.empty()) availableSprites = randomSprites;
    if (availableSprites.empty()) return std::string();
    const auto index =
        static_cast<size_t>(engine::Random::Range(0, static_cast<int>(availableSprites.size())));
    std::string sprite = availableSprites[index];
    // Erasing keeps the remaining sprites in their order, unlike the swap used for names, and
    // shifts those behind the index.
    availableSprites.erase(availableSprites.begin() + static_cast<std::ptrdiff_t>(index));
    return sprite;
}

// With no sprites at all the result still has `listSize` entries, each an empty string.
std::vector<std::string> RandomSprite::GetRandomSprites(int32_t listSize) {
    std::vector<std::string> sprites;
    for (int32_t i = 0; i < listSize; ++i) sprites.push_back(GetRandomSpriteNoDuplicates());
    return sprites;
}

}  // namespace game

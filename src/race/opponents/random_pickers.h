#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/object.h"
#include "engine/reflect/reflect.h"

namespace engine {
class SubtractiveRandom;
}

namespace game {

/// Display names for computer opponents: a list filled from the last column of a comma-separated
/// text, handed out at random with or without repeats. The no-repeat state is shared by every
/// caller of the asset.
class RandomString : public engine::Object {
public:
    /// A name of the list; repeats are possible. Without a random source, one seeded from the
    /// engine's source is made for the call. The list must not be empty.
    std::string GetRandomString(engine::SubtractiveRandom* random) const;
    /// A name not handed out since the list was last refilled.
    std::string GetRandomStringNoDuplicates(engine::SubtractiveRandom* random);
    void ClearAvailableStrings() { availableStrings.clear(); }
    std::vector<std::string> GetRandomStrings(int32_t listSize);
    /// Appends the last field of each line of `csvContent` that is 3 to `maxCharacters` UTF-16
    /// units long and not in the list yet, at most `maxLines` of them.
    void AddNamesFromCSVContent();
    void ClearList() { randomStrings.clear(); }
    void LogContent() const;

    std::vector<std::string> randomStrings;
    std::string csvContent;
    int32_t maxLines = 10000;
    int32_t maxCharacters = 12;
    std::vector<std::string> availableStrings;

private:
    REFLECT(RandomString);
};

/// Pictures handed out at random, by sprite address.
class RandomSprite : public engine::Object {
public:
    std::string GetRandomSprite() const;
    /// The first sprite of exactly that name; a random one when none has it.
    std::string GetSpriteByName(const std::string& name) const;
    std::string GetRandomSpriteNoDuplicates();
    std::vector<std::string> GetRandomSprites(int32_t listSize);

    std::vector<std::string> randomSprites;
    std::vector<std::string> availableSprites;

private:
    REFLECT(RandomSprite);
};

}  // namespace game

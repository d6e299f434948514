#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/decimal.h"
#include "engine/scene/behaviour.h"

namespace pellwick::ingame::editor::testing {

enum class Mood : int32_t { Calm = 2, Happy = 1, Grumpy = 0, Lost = -1 };

/// A component whose members the overlay is shown.
class Probe : public engine::Behaviour {
public:
    void SetLevel(int32_t value) { level = value; }
    void Reset(std::string name, bool loud) {
        text = name;
        on = loud;
    }
    void Resize(float value, int32_t times) { scale = value * float(times); }
    int32_t Doubled() const { return level * 2; }

    int32_t level = 0;
    float scale = 1;
    uint8_t small = 0;
    engine::Decimal price;
    std::string text;
    bool on = false;
    Mood mood = Mood::Calm;
    int32_t hidden = 0;
    static int32_t counter;

private:
    REFLECT(Probe);
};

/// A subclass, listed through its base's mark.
class ProbeChild : public Probe {
private:
    REFLECT(ProbeChild);
};

/// Marked members on a class without the class mark: never listed.
class Unlisted : public engine::Behaviour {
public:
    int32_t value = 0;

private:
    REFLECT(Unlisted);
};

}  // namespace pellwick::ingame::editor::testing

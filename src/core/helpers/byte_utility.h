#pragma once

#include <array>
#include <string>
#include <string_view>

namespace game {

/// Sizes of downloads in the largest unit of 1024 that keeps them at least 1.
class ByteUtility {
public:
    static constexpr std::array<std::string_view, 5> Sizes{"B", "KB", "MB", "GB", "TB"};

    /// The size with at most two decimals and its unit, such as "1.5 KB"; sizes of 1024 TB and
    /// more stay in TB.
    static std::string ByteToString(float byteValue);
    /// The number that ByteToString shows, without the unit.
    static float GetReadableByteValue(float byteValue);
};

}  // namespace game

#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// Splits comma-separated text into fields: the reader of recorded online players takes its
/// snapshots this way.
class CSVParser {
public:
    using ReadLineCallback = std::function<void(const std::vector<std::string>& fields)>;

    /// Calls `readLineCallback` for each line (ended by a line feed, a carriage return or both),
    /// stopping at the first empty line.
    static void Parse(std::string_view content, const ReadLineCallback& readLineCallback);
    /// Calls `readLineCallback` once with the line's fields. A field may be quoted; quotes, and
    /// the commas and doubled quotes inside quoted fields, are taken out.
    static void ParseLine(std::string_view line, const ReadLineCallback& readLineCallback);
};

}  // namespace game

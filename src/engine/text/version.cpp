/*
 * Reads dotted version texts into four integers and writes them back, with -1 standing for an
 * absent component. Parse checks the text piece by piece and hands the numbers to the constructor,
 * whose rule that a revision needs a build lets ToString print them without a gap.
 */
#include "engine/text/version.h"

#include <stdexcept>

#include "engine/text/number_parse.h"

namespace engine {

Version::Version(int32_t major, int32_t minor, int32_t build, int32_t revision)
    : _major(major),
      _minor(minor),
      _build(build < 0 ? -1 : build),
      _revision(revision < 0 ? -1 : revision) {
    if (major < 0 || minor < 0) throw std::invalid_argument("negative version component");
    if (_build < 0 && _revision >= 0) throw std::invalid_argument("revision without a build");
}

std::optional<Version> Version::Parse(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    int32_t parts[4] = {-1, -1, -1, -1};
    size_t count = 0;
    size_t start = 0;
    while (true) {
        // Without a further dot, `dot` is npos and the length below is still huge, so substr takes
        // the rest of the text.
        const size_t dot = text.find('.', start);
        const std::string_view piece = text.substr(start, dot - start);
        // Stops a fifth piece before it is written past `parts`; an empty piece comes from "",
        // "1..2" or "1.2.".
        if (count == 4 || piece.empty()) return std::nullopt;
        for (const char c : piece) {
            if (c < '0' || c > '9') return std::nullopt;
        }
        const auto value = TryParseNumber<int32_t>(piece);
        // Digits alone can still exceed int32_t.
        if (!value) return std::nullopt;
        parts[count++] = *value;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (count < 2) return std::nullopt;
    return Version(parts[0], parts[1], parts[2], parts[3]);
}

std::string Version::ToString() const {
    std::string text = std::to_string(_major) + "." + std::to_string(_minor);
    if (_build >= 0) text += "." + std::to_string(_build);
    if (_revision >= 0) text += "." + std::to_string(_revision);
    return text;
}

}  // namespace engine

#include "core/helpers/csv_parser.h"

#include <optional>

namespace game {
namespace {

// Fields are split by the pattern stored snapshots were written against:
//
//   (?:,"|^")(""|[\w\W]*?)(?=",|"$)|(?:,(?!")|^(?!"))([^,]*?)(?=$|,)|(\r\n|\n)
//
// a quoted field, an unquoted (possibly empty) field, or a line break, taken in order as an
// ECMAScript search iterates them. A regular-expression engine walks the lazy quoted field by
// recursion, which overflows the stack on a long field, so the scanner below finds the same
// matches by hand.
class FieldScanner {
public:
    explicit FieldScanner(std::string_view line) : _line(line) {}

    /// The match that starts at `at`, as the pattern's end; none when nothing starts there.
    /// `lineStart` says whether "^" may match (only at the start of the first search).
    std::optional<size_t> MatchAt(size_t at, bool lineStart) const {
        if (auto end = Quoted(at, lineStart)) return end;
        if (auto end = Unquoted(at, lineStart)) return end;
        return LineBreak(at);
    }

private:
    bool Is(size_t at, char c) const { return at < _line.size() && _line[at] == c; }

    /// A quote closes the field where it is followed by a comma or ends the line.
    bool ClosingQuote(size_t at) const {
        return Is(at, '"') && (at + 1 == _line.size() || Is(at + 1, ','));
    }

    std::optional<size_t> Quoted(size_t at, bool lineStart) const {
        size_t body;
        if (Is(at, ',') && Is(at + 1, '"')) {
            body = at + 2;
        } else if (lineStart && at == 0 && Is(0, '"')) {
            body = 1;
        } else {
            return std::nullopt;
        }
        if (Is(body, '"') && Is(body + 1, '"') && ClosingQuote(body + 2)) return body + 2;
        for (size_t end = body; end < _line.size(); ++end) {
            if (ClosingQuote(end)) return end;
        }
        return std::nullopt;
    }

    std::optional<size_t> Unquoted(size_t at, bool lineStart) const {
        size_t body;
        if (Is(at, ',') && !Is(at + 1, '"')) {
            body = at + 1;
        } else if (lineStart && at == 0 && !Is(0, '"')) {
            body = 0;
        } else {
            return std::nullopt;
        }
        const size_t comma = _line.find(',', body);
        return comma == std::string_view::npos ? _line.size() : comma;
    }

    std::optional<size_t> LineBreak(size_t at) const {
        if (Is(at, '\r') && Is(at + 1, '\n')) return at + 2;
        if (Is(at, '\n')) return at + 1;
        return std::nullopt;
    }

    std::string_view _line;
};

/// The field text of a match: separating commas, the blanks beside them and the double quotes
/// are taken out.
std::string Clean(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        size_t spaces = at;
        while (spaces < text.size() && text[spaces] == ' ') ++spaces;
        if (spaces < text.size() && text[spaces] == ',') {
            at = spaces + 1;
            while (at < text.size() && text[at] == ' ') ++at;
            continue;
        }
        if (text[at] == '"') {
            while (at < text.size() && text[at] == '"') ++at;
            continue;
        }
        out += text[at++];
    }
    return out;
}

}  // namespace

void CSVParser::Parse(std::string_view content, const ReadLineCallback& readLineCallback) {
    size_t at = 0;
    while (at < content.size()) {
        const size_t end = content.find_first_of("\r\n", at);
        const std::string_view line =
            content.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        if (line.empty()) return;
        ParseLine(line, readLineCallback);
        if (end == std::string_view::npos) return;
        at = end + 1;
        if (content[end] == '\r' && at < content.size() && content[at] == '\n') ++at;
    }
}

void CSVParser::ParseLine(std::string_view line, const ReadLineCallback& readLineCallback) {
    const FieldScanner scanner(line);
    std::vector<std::string> fields;
    // The search's walk: leftmost match from `from`; after an empty match, a longer one at the
    // same place or else the search goes on one further; nothing after an empty match at the end.
    bool first = true;
    size_t from = 0;
    while (from <= line.size()) {
        std::optional<size_t> start;
        std::optional<size_t> end;
        for (size_t at = from; at <= line.size() && !end; ++at) {
            end = scanner.MatchAt(at, first);
            if (end) start = at;
        }
        if (!end) break;
        first = false;
        fields.push_back(Clean(line.substr(*start, *end - *start)));
        if (*end > *start) {
            from = *end;
            continue;
        }
        if (*end == line.size()) break;
        const auto longer = scanner.MatchAt(*end, false);
        if (longer && *longer > *end) {
            fields.push_back(Clean(line.substr(*end, *longer - *end)));
            from = *longer;
            continue;
        }
        from = *end + 1;
    }
    readLineCallback(fields);
}

}  // namespace game

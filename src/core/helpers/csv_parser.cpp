#include "core/helpers/csv_parser.h"

#include <regex>

namespace game {
namespace {

// A quoted field, an unquoted (possibly empty) field, or a line break; stored snapshots are
// split exactly by this pattern.
const std::regex& FieldPattern() {
    static const std::regex pattern(
        R"((?:,"|^")(""|[\w\W]*?)(?=",|"$)|(?:,(?!")|^(?!"))([^,]*?)(?=$|,)|(\r\n|\n))");
    return pattern;
}

// Every comma with the spaces around it, and every run of double quotes.
const std::regex& CleanPattern() {
    static const std::regex pattern(R"([ ]*,[ ]*|["]+)");
    return pattern;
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
    std::vector<std::string> fields;
    const std::string text(line);
    for (auto match = std::sregex_iterator(text.begin(), text.end(), FieldPattern());
         match != std::sregex_iterator(); ++match) {
        fields.push_back(std::regex_replace(match->str(), CleanPattern(), ""));
    }
    readLineCallback(fields);
}

}  // namespace game

/*
 * Turns the text of a test script into a list of ScriptLine values that can be carried out later;
 * nothing is run here. ParseInto goes through the text line by line: Tokenize cuts a line into
 * tokens, MatchKind picks the kind from the opening words, and LineParser reads the arguments that
 * this kind takes. An include line makes ParseInto call itself, so the included lines land in the
 * same list at that spot. The helpers report a bad line with std::invalid_argument, to which
 * ParseInto adds the file and line number before throwing ScriptError. The first bad line
 * therefore ends the whole parse, and no partial list is returned.
 */
#include "driver/script.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>

namespace driver {
namespace {

// One word or quoted text of a line. The quoted flag outlives the removal of the quotes because it
// changes the meaning: a bare containing is a keyword, while "containing" in quotes is a text to
// look for.
struct Token {
    std::string text;
    bool quoted = false;
    size_t end = 0;  // offset just past the token in the line
};

// Ties a kind to the words that open its line. MatchKind reads the table in one direction and
// LineKindName in the other, so a kind without an entry here can neither be written in a script
// nor be named in a message.
struct KindWords {
    LineKind kind;
    std::string_view words;
};

// Longest first where one name starts another ("server answer" before "server").
constexpr KindWords kKinds[] = {
    {LineKind::WaitScreen, "wait screen"},
    {LineKind::WaitGone, "wait gone"},
    {LineKind::WaitText, "wait text"},
    {LineKind::WaitLog, "wait log"},
    {LineKind::WaitRequest, "wait request"},
    {LineKind::WaitEvent, "wait event"},
    {LineKind::WaitSound, "wait sound"},
    {LineKind::WaitOnline, "wait online"},
    {LineKind::WaitQuit, "wait quit"},
    {LineKind::WaitNotification, "wait notification"},
    {LineKind::Tap, "tap"},
    {LineKind::Drag, "drag"},
    {LineKind::Hold, "hold"},
    {LineKind::Release, "release"},
    {LineKind::Move, "move"},
    {LineKind::Type, "type"},
    {LineKind::Key, "key"},
    {LineKind::Run, "run"},
    {LineKind::Clock, "clock"},
    {LineKind::Focus, "focus"},
    {LineKind::NotificationTap, "notification tap"},
    {LineKind::Crash, "crash"},
    {LineKind::WorkerError, "worker error"},
    {LineKind::ServerDown, "server down"},
    {LineKind::ServerUp, "server up"},
    {LineKind::ServerReset, "server reset"},
    {LineKind::ServerAnswer, "server answer"},
    {LineKind::ServerDelay, "server delay"},
    {LineKind::Remote, "remote"},
    {LineKind::Store, "store"},
    {LineKind::Patch, "patch"},
    {LineKind::PlayerData, "player data"},
    {LineKind::SupportEnd, "support end"},
    {LineKind::DiskFull, "disk full"},
    {LineKind::DiskOk, "disk ok"},
    {LineKind::Restart, "restart"},
    {LineKind::Kill, "kill"},
    {LineKind::KillWriting, "kill writing"},
    {LineKind::Wipe, "wipe"},
    {LineKind::Saves, "saves"},
    {LineKind::Give, "give"},
    {LineKind::Seed, "seed"},
    {LineKind::Devtools, "devtools"},
    {LineKind::Bus, "bus"},
    {LineKind::Open, "open"},
    {LineKind::Scene, "scene"},
    {LineKind::ExpectQuantity, "expect quantity"},
    {LineKind::ExpectSaved, "expect saved"},
    {LineKind::ExpectNoText, "expect no text"},
    {LineKind::ExpectCount, "expect count"},
    {LineKind::ExpectHidden, "expect hidden"},
    {LineKind::ExpectSprite, "expect sprite"},
    {LineKind::ExpectFreed, "expect freed"},
    {LineKind::ExpectListed, "expect listed"},
    {LineKind::ExpectSharp, "expect sharp"},
    {LineKind::ExpectAtTop, "expect at top"},
    {LineKind::ExpectUncovered, "expect uncovered"},
    {LineKind::ExpectOpaque, "expect opaque"},
    {LineKind::ExpectInside, "expect inside"},
    {LineKind::ExpectCentred, "expect centred"},
    {LineKind::ExpectRequest, "expect request"},
    {LineKind::ExpectApart, "expect apart"},
    {LineKind::ExpectNoRequest, "expect no request"},
    {LineKind::ExpectEvents, "expect events"},
    {LineKind::ExpectNoSound, "expect no sound"},
    {LineKind::ExpectNoLog, "expect no log"},
    {LineKind::ExpectClipboard, "expect clipboard"},
    {LineKind::ExpectSteadyFrames, "expect steady frames"},
    {LineKind::ExpectTidy, "expect tidy"},
    {LineKind::ExpectEveryScreenTidied, "expect every screen tidied"},
    {LineKind::Allow, "allow"},
    {LineKind::Dismiss, "dismiss"},
    {LineKind::Shot, "shot"},
    {LineKind::Dump, "dump"},
    {LineKind::Monkey, "monkey"},
    {LineKind::MachineFps, "machine fps"},
    {LineKind::Size, "size"},
    {LineKind::Game, "game"},
    {LineKind::SocialAdd, "social add"},
    {LineKind::TypeSocialId, "type id"},
    {LineKind::SocialFollow, "social follow"},
    {LineKind::SocialLink, "social link"},
    {LineKind::NetworkAccount, "network account"},
};

// Returns a view into the same characters, so the caller must keep the text alive. A carriage
// return is dropped at the end only, which lets files with CRLF line ends parse like the others.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Words split at blanks; "..." is one word in which \" \\ and \n stand for themselves.
std::vector<Token> Tokenize(std::string_view line) {
    std::vector<Token> tokens;
    size_t at = 0;
    while (at < line.size()) {
        if (line[at] == ' ' || line[at] == '\t') {
            ++at;
            continue;
        }
        Token token;
        // A quote opens a quoted text only at the start of a token. Inside a bare word it is an
        // ordinary character, so a"b is one bare token of three characters.
        if (line[at] == '"') {
            token.quoted = true;
            ++at;
            bool closed = false;
            while (at < line.size()) {
                const char c = line[at++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    token.text += c;
                    continue;
                }
                // A backslash as the last character has nothing to escape. Leaving the loop here
                // avoids reading past the line, and since closed is still false the line is
                // reported as an unclosed text.
                if (at == line.size()) break;
                const char escaped = line[at++];
                if (escaped == 'n') {
                    token.text += '\n';
                } else if (escaped == '"' || escaped == '\\') {
                    token.text += escaped;
                } else {
                    throw std::invalid_argument(fmt::format("unknown escape \\{} in a quoted text", escaped));
                }
            }
            if (!closed) throw std::invalid_argument("a quoted text is not closed");
            // Without this check "a"b would silently become two tokens, a quoted a and a bare b,
            // although no blank separates them.
            if (at < line.size() && line[at] != ' ' && line[at] != '\t') {
                throw std::invalid_argument("a quoted text must be followed by a blank");
            }
        } else {
            while (at < line.size() && line[at] != ' ' && line[at] != '\t') token.text += line[at++];
        }
        // For a quoted token this lies past the closing quote, so it cannot be worked out from the
        // length of text, which has lost its quotes and escapes. LineParser::Rest cuts the raw
        // line here.
        token.end = at;
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// Reads a decimal number that must fill the whole bare token: 2.5, -3 and +4 pass, while 3s and
// "3" in quotes are refused. The what argument names the value in the error message.
double ParseNumber(const Token& token, std::string_view what) {
    double value = 0;
    const char* first = token.text.data();
    const char* last = first + token.text.size();
    // std::from_chars takes a minus sign but no plus, so the plus is skipped by hand. Looking at
    // the first character is fine even for an empty text, as a std::string ends in a null
    // character.
    if (*first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    // The end must equal last, or trailing characters would be ignored and 10px would pass as 10.
    // A number too large for a double sets the error and is refused as well.
    if (token.quoted || token.text.empty() || error != std::errc() || end != last) {
        throw std::invalid_argument(fmt::format("{} must be a number, not \"{}\"", what, token.text));
    }
    return value;
}

// Reads a whole number on the same terms as ParseNumber, except that a leading plus is refused
// too. 1.5 fails because parsing stops at the point, and a value beyond long long fails as out of
// range. Negative values pass, so callers that need a range check it themselves.
long long ParseInteger(const Token& token, std::string_view what) {
    long long value = 0;
    const char* first = token.text.data();
    const char* last = first + token.text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (token.quoted || token.text.empty() || error != std::errc() || end != last) {
        throw std::invalid_argument(fmt::format("{} must be a whole number, not \"{}\"", what, token.text));
    }
    return value;
}

// Reads the arguments of one line from left to right into the ScriptLine. The position _next moves
// forward past each token taken, so the order of the calls in Parse is the order of the words in
// the script. An object serves for a single Parse.
class LineParser {
public:
    // The used count is how many tokens the kind's own words took, so reading starts at the first
    // argument. The raw text must be the very string that was tokenized, because Rest applies the
    // tokens' offsets to it, and it must outlive this object, which keeps only a view.
    LineParser(ScriptLine& line, std::vector<Token> tokens, size_t used, std::string_view raw)
        : _line(line), _tokens(std::move(tokens)), _next(used), _raw(raw) {}

    void Parse();

private:
    // Hands out the next token or reports it as missing, so callers need no bounds check of their
    // own. The reference stays valid for the life of the parser, as _tokens is not changed after
    // construction.
    const Token& Next(std::string_view what) {
        if (_next >= _tokens.size()) throw std::invalid_argument(fmt::format("{} is missing", what));
        return _tokens[_next++];
    }
    // Takes a token that has to be quoted; an empty text "" is accepted. The message shows the
    // bare word in quotes, so the author of the script sees the corrected form.
    std::string Quoted(std::string_view what) {
        const Token& token = Next(what);
        if (!token.quoted) {
            throw std::invalid_argument(fmt::format("{} must be in double quotes, as in \"{}\"", what, token.text));
        }
        return token.text;
    }
    // Takes a bare token and never returns an empty string, which lets callers look at its first
    // character without a check.
    std::string Word(std::string_view what) {
        const Token& token = Next(what);
        if (token.quoted || token.text.empty()) {
            throw std::invalid_argument(fmt::format("{} must be a bare word, without quotes", what));
        }
        return token.text;
    }
    // Reads one target of one or two tokens: a bare word names an object by its path, a quoted
    // text looks for that text, and containing followed by a quoted text looks for a part of one.
    // An object whose path is just the word containing cannot be named, as the bare word is taken
    // as the keyword.
    Target ParseTarget() {
        const Token* token = &Next("the target");
        bool containing = false;
        if (!token->quoted && token->text == "containing") {
            containing = true;
            token = &Next("the text");
            if (!token->quoted) throw std::invalid_argument("\"containing\" takes a quoted text");
        }
        // An empty text can only come from "" in quotes. With containing it would be found in any
        // text at all, so it is refused.
        if (token->text.empty()) throw std::invalid_argument("the target is empty");
        return {token->quoted, token->text, containing};
    }
    // Takes the rest of the line as written, with its quotes, backslashes and inner blanks, which
    // joining the tokens again would lose. In remote a.b [1, 2] the key path ends at offset 10,
    // and what follows is trimmed to [1, 2], although Tokenize had made two tokens of it.
    std::string Rest(std::string_view what) {
        if (_next >= _tokens.size()) throw std::invalid_argument(fmt::format("{} is missing", what));
        const size_t start = _next == 0 ? 0 : _tokens[_next - 1].end;
        // Marks the remaining tokens as used, since End would otherwise refuse them as unexpected.
        _next = _tokens.size();
        return std::string(Trim(_raw.substr(start)));
    }
    // Refuses leftover words, so a misspelt or misplaced option fails the parse and is not
    // silently ignored.
    void End() {
        if (_next < _tokens.size()) {
            throw std::invalid_argument(fmt::format("unexpected \"{}\" at the end of the line", _tokens[_next].text));
        }
    }
    void Choice(std::string_view what, std::initializer_list<std::string_view> allowed, bool& on);

    ScriptLine& _line;
    std::vector<Token> _tokens;
    size_t _next;
    std::string_view _raw;
};

// Each case takes the arguments of its kind in order and checks their ranges, so a bad value is
// reported with its line before the scenario starts. Fields that a kind does not use keep their
// defaults. Several fields serve more than one purpose, such as on, count and value, and whatever
// carries the lines out must read them by kind as they are set here.
void LineParser::Parse() {
    ScriptLine& line = _line;
    switch (line.kind) {
        case LineKind::WaitScreen:
        case LineKind::WaitGone:
        case LineKind::Open:
        case LineKind::Dismiss:
        case LineKind::ExpectFreed:
            line.name = Word("the screen id");
            break;
        case LineKind::Seed:
            line.count = ParseInteger(Next("the seed"), "the seed");
            break;
        case LineKind::Devtools:
            Choice("on or off", {"on", "off"}, line.on);
            break;
        case LineKind::Bus:
            // The on flag is true for frozen and false for silent, by the order of the two words.
            Choice("the bus", {"frozen", "silent"}, line.on);
            break;
        case LineKind::Scene:
            line.name = Word("the scene name");
            break;
        case LineKind::Game:
        case LineKind::SocialAdd:
        case LineKind::TypeSocialId:
        case LineKind::SocialLink:
        case LineKind::SocialFollow:
        case LineKind::WaitOnline:
            line.name = Word("the game's name");
            // The limits are 1 to 16 ASCII letters and digits, the lower one because Word refuses
            // an empty name. Separators and dots cannot get in, so the name stays a single plain
            // word.
            if (line.name.size() > 16 || line.name.find_first_not_of(
                                             "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789") !=
                                             std::string::npos)
                throw std::invalid_argument("a game's name is a short word of letters and digits");
            break;
        case LineKind::WaitNotification:
            line.count = ParseInteger(Next("the notification code"), "the notification code");
            break;
        case LineKind::ExpectNoLog:
            line.value = Quoted("the text");
            break;
        case LineKind::WaitLog:
        case LineKind::WaitText:
            // Only wait text knows containing. For wait log the word is left in place, and Quoted
            // then refuses it as a bare word. The quoted test keeps wait text "containing" a
            // search for that very word.
            if (line.kind == LineKind::WaitText && _next < _tokens.size() && !_tokens[_next].quoted &&
                _tokens[_next].text == "containing") {
                ++_next;
                line.on = true;
            }
            line.value = Quoted("the text");
            if (_next < _tokens.size() && !_tokens[_next].quoted && _tokens[_next].text == "within") {
                ++_next;
                line.seconds = ParseNumber(Next("the seconds"), "the seconds");
                // The range is written as a negated condition so that NaN, which std::from_chars
                // can read from the word nan, fails too: each comparison with NaN is false.
                if (!(line.seconds > 0 && line.seconds <= 120))
                    throw std::invalid_argument("the seconds of \"within\" must be more than 0 and at most 120");
            }
            break;
        case LineKind::WaitSound:
        case LineKind::ExpectNoSound:
            line.name = Word("the sound's name (as in kit/tap)");
            // Only the waiting form takes a time limit. After expect no sound the word within
            // stays unread, and End refuses it.
            if (line.kind == LineKind::WaitSound && _next < _tokens.size() && !_tokens[_next].quoted &&
                _tokens[_next].text == "within") {
                ++_next;
                line.seconds = ParseNumber(Next("the seconds"), "the seconds");
                if (!(line.seconds > 0 && line.seconds <= 120))
                    throw std::invalid_argument("the seconds of \"within\" must be more than 0 and at most 120");
            }
            break;
        case LineKind::ExpectSprite:
            // "expect sprite Coach/Icon "rewards/items/coach_icon"": the picture drawn there.
            line.target = {false, Word("the target (the end of an object path)")};
            line.value = Quoted("the sprite's name");
            break;
        case LineKind::ExpectClipboard:
            // "expect clipboard of Info/Id": the text drawn there, as the player reads it.
            if (_next < _tokens.size() && !_tokens[_next].quoted && _tokens[_next].text == "of") {
                // With on set the text to compare comes from the target on screen, and value stays
                // unset; otherwise value holds the expected text itself.
                ++_next;
                line.target = {false, Word("the target (the end of an object path)")};
                line.on = true;
                break;
            }
            line.value = Quoted("the text");
            break;
        case LineKind::ExpectEveryScreenTidied:
            // "expect every screen tidied except WebViewPopup Tooltip": those are left out.
            if (_next < _tokens.size()) {
                // The argument given to Word is only the label for its error message; the
                // comparison checks the word itself.
                if (Word("\"except\"") != "except")
                    throw std::invalid_argument("only \"except\" and screen ids may follow");
                while (_next < _tokens.size()) line.names.push_back(Word("the screen id"));
                // Reached when the line ends right after except. An empty list would mean the same
                // as a line without except, so the unfinished line is refused.
                if (line.names.empty()) throw std::invalid_argument("\"except\" names no screen");
            }
            break;
        case LineKind::ExpectNoText:
            if (_next < _tokens.size() && !_tokens[_next].quoted && _tokens[_next].text == "containing") {
                ++_next;
                // Here on means that no shown text may hold the value as a part, while without it
                // no text may equal the value.
                line.on = true;
            }
            line.value = Quoted("the text");
            break;
        case LineKind::ExpectSharp:
            line.name = Word("the object path");
            break;
        case LineKind::ExpectListed:
            line.name = Word("the screen id");
            line.count = ParseInteger(Next("the number of entries"), "the number of entries");
            if (line.count < 0) throw std::invalid_argument("the number of entries cannot be negative");
            break;
        case LineKind::ExpectCount:
            line.value = Quoted("the text");
            line.count = ParseInteger(Next("the number of texts"), "the number of texts");
            if (line.count < 0) throw std::invalid_argument("the number of texts cannot be negative");
            break;
        case LineKind::WorkerError:
        case LineKind::Allow:
        case LineKind::Type:
            line.value = Quoted("the text");
            break;
        case LineKind::WaitRequest:
        case LineKind::ExpectRequest:
        case LineKind::ExpectNoRequest: {
            // The comparison is exact, so get in lower case is refused. The set is built once, at
            // the first such line.
            static const std::set<std::string, std::less<>> methods = {"GET", "HEAD", "POST", "PUT", "PATCH", "DELETE"};
            line.name = Word("the method");
            if (!methods.contains(line.name)) {
                throw std::invalid_argument(fmt::format("unknown method \"{}\" (GET, HEAD, POST, PUT, PATCH or DELETE)", line.name));
            }
            line.value = Word("the path");
            if (line.value.front() != '/') throw std::invalid_argument("the path must start with /");
            break;
        }
        case LineKind::WaitEvent:
        case LineKind::ExpectEvents:
            line.name = Word("the event name");
            if (line.kind == LineKind::ExpectEvents) {
                line.count = ParseInteger(Next("the number of events"), "the number of events");
                if (line.count < 0)
                    throw std::invalid_argument("the number of events cannot be negative");
            }
            // Takes the remaining tokens as pairs; there may be none, and then only the event's
            // name counts.
            while (_next < _tokens.size()) {
                const Token& pair = _tokens[_next++];
                // The split is at the first equals sign: a=b=c gives the key a and the value b=c,
                // and a= gives an empty value, while =a is refused for its empty key. A value
                // cannot hold a blank, because Tokenize has already split there and a quote inside
                // a bare word does not join words.
                const size_t equals = pair.text.find('=');
                if (pair.quoted || equals == std::string::npos || equals == 0) {
                    throw std::invalid_argument(fmt::format("\"{}\" is not key=value", pair.text));
                }
                line.pairs.emplace_back(pair.text.substr(0, equals), pair.text.substr(equals + 1));
            }
            break;
        case LineKind::Tap:
        case LineKind::Hold:
        case LineKind::ExpectHidden:
        case LineKind::ExpectAtTop:
        case LineKind::ExpectUncovered:
        case LineKind::ExpectOpaque:
        case LineKind::ExpectInside:
        case LineKind::ExpectCentred:
            line.target = ParseTarget();
            break;
        case LineKind::ExpectApart:
            // Each call may take two tokens, so either target can have its own containing, as in
            // expect apart containing "Lv" Shop/Buy.
            line.target = ParseTarget();
            line.other = ParseTarget();
            break;
        case LineKind::Drag:
            line.target = ParseTarget();
            line.dx = ParseNumber(Next("DX"), "DX");
            line.dy = ParseNumber(Next("DY"), "DY");
            break;
        case LineKind::Move:
            line.dx = ParseNumber(Next("DX"), "DX");
            line.dy = ParseNumber(Next("DY"), "DY");
            break;
        case LineKind::Key:
            line.name = Word("the key name");
            break;
        case LineKind::MachineFps:
            line.count = ParseInteger(Next("the frames a second"), "the frames a second");
            if (line.count < 1 || line.count > 240) throw std::invalid_argument("the frames a second must lie in 1..240");
            break;
        case LineKind::Size: {
            const std::string size = Word("the size (as in 1080x1920)");
            int width = 0;
            int height = 0;
            char tail = 0;
            // The %c is there to catch trailing characters. 1080x1920 fills two fields and passes,
            // while 1080x1920p fills three and is refused. The size then travels in dx and dy as
            // width and height.
            if (std::sscanf(size.c_str(), "%dx%d%c", &width, &height, &tail) != 2 || width < 64 || height < 64 ||
                width > 4096 || height > 4096) {
                throw std::invalid_argument(fmt::format("\"{}\" is not a size WxH with sides in 64..4096", size));
            }
            line.dx = width;
            line.dy = height;
            break;
        }
        case LineKind::ExpectSteadyFrames:
            line.count = ParseInteger(Next("the number of frames"), "the number of frames");
            if (line.count < 1 || line.count > 600)
                throw std::invalid_argument("the number of steady frames must lie in 1..600");
            break;
        case LineKind::Run:
            line.seconds = ParseNumber(Next("the seconds"), "the seconds");
            // The negated comparison turns away zero, negative values and NaN together.
            if (!(line.seconds > 0)) throw std::invalid_argument("the seconds must be more than 0");
            break;
        case LineKind::Clock: {
            const std::string amount = Word("the amount (as in +2h)");
            // The word hour has to be tested before ParseDuration, which would refuse it as having
            // no number. The on flag then says that count holds an hour of the day and seconds is
            // not used.
            if (amount == "hour") {
                // "clock hour 10": the device's local clock reads ten o'clock, by its zone.
                line.on = true;
                line.count = ParseInteger(Next("the hour"), "the hour");
                if (line.count < 0 || line.count > 23) throw std::invalid_argument("the hour must lie in 0..23");
                break;
            }
            const auto seconds = ParseDuration(amount);
            // This tests whether a value is present and not whether it is zero, so clock 0s is
            // accepted. An amount such as +2h arrives as 7200 seconds.
            if (!seconds) {
                throw std::invalid_argument(fmt::format("\"{}\" is not an amount of time such as +2h, -30m or +1d", amount));
            }
            line.seconds = *seconds;
            // The clock's side is optional. When it is left out, line.clock keeps the default that
            // ScriptLine gives it.
            if (_next < _tokens.size()) {
                const std::string side = Word("the clock");
                if (side == "device") {
                    line.clock = ClockSide::Device;
                } else if (side == "server") {
                    line.clock = ClockSide::Server;
                } else {
                    throw std::invalid_argument(fmt::format("the clock must be device or server, not \"{}\"", side));
                }
            }
            break;
        }
        case LineKind::Focus:
            Choice("focus", {"on", "off"}, line.on);
            break;
        case LineKind::ServerAnswer:
            line.name = Word("the path");
            line.count = ParseInteger(Next("the status"), "the status");
            // 0 gives the route back its own answers.
            if (line.count != 0 && (line.count < 100 || line.count > 599)) {
                throw std::invalid_argument("the status must lie in 100..599, or be 0");
            }
            // The body is optional and has to be quoted, with inner quotes escaped. Without it
            // value stays as it was.
            if (_next < _tokens.size()) line.value = Quoted("the body");
            break;
        case LineKind::ServerDelay:
            line.name = Word("the path");
            line.seconds = ParseNumber(Next("the seconds"), "the seconds");
            // 0 answers the route at once again.
            if (!(line.seconds >= 0 && line.seconds <= 600)) {
                throw std::invalid_argument("the seconds must lie in 0..600");
            }
            break;
        case LineKind::NetworkAccount:
            // network account LOGIN "NAME" PASSWORD [FRIEND_LOGIN ...]
            line.name = Word("the login");
            line.value = Quoted("the name");
            // The password is the first entry of names, and the friends' logins follow from index
            // 1 on, so code that reads the friends must skip the first entry.
            line.names.push_back(Word("the password"));
            while (_next < _tokens.size()) line.names.push_back(Word("a friend's login"));
            break;
        case LineKind::Store:
            line.name = Word("the store's action");
            if (line.name != "fail" && line.name != "cancel" && line.name != "refund") {
                throw std::invalid_argument(fmt::format(
                    "the store's action must be fail, cancel or refund, not \"{}\"", line.name));
            }
            line.value = Word("the product");
            break;
        case LineKind::Remote: {
            line.name = Word("the key path");
            line.value = Rest("the JSON value");
            // The value is only checked here and is kept as text, so whoever uses it parses it
            // again. The accept call reports bad JSON by its result and does not throw.
            if (!nlohmann::json::accept(line.value)) {
                throw std::invalid_argument(fmt::format("{} is not JSON", line.value));
            }
            break;
        }
        case LineKind::Saves:
            line.value = Word("the folder of saves");
            break;
        case LineKind::Patch:
            line.value = Rest("the patch");
            // With exceptions turned off, malformed text gives a discarded value, for which
            // is_object is false. One test thus refuses broken JSON as well as arrays, numbers and
            // strings.
            if (!nlohmann::json::parse(line.value, nullptr, false).is_object()) {
                throw std::invalid_argument(fmt::format("{} is not a JSON object", line.value));
            }
            break;
        case LineKind::PlayerData:
            line.name = Word("the data key");
            // The text is taken as written and is not checked to be JSON, unlike the values of
            // remote and patch.
            line.value = Rest("the stored text");
            break;
        case LineKind::Give:
        case LineKind::ExpectQuantity:
            line.name = Word("the resource");
            // No range is checked, so a negative quantity passes the parser.
            line.count = ParseInteger(Next("the quantity"), "the quantity");
            // "give chest_gold 1 shown": a grant flagged for the reward page, which opens.
            if (line.kind == LineKind::Give && _next < _tokens.size()) {
                line.value = Word("shown");
                if (line.value != "shown")
                    throw std::invalid_argument("only \"shown\" may follow the quantity");
            }
            break;
        case LineKind::ExpectSaved:
            line.name = Word("the key");
            // "expect saved KEY as B": the same text as game B has saved under KEY.
            if (_next < _tokens.size() && !_tokens[_next].quoted && _tokens[_next].text == "as") {
                ++_next;
                // The other game's name goes into pairs under the key as, and value stays unset,
                // so the code that checks the line can tell this form by its pairs.
                line.pairs = {{"as", Word("the game")}};
                break;
            }
            line.value = Quoted("the saved text");
            break;
        case LineKind::KillWriting:
            line.name = Word("the key");
            // "kill writing B holding K": the kill waits for a commit whose text of B's file
            // holds K, a key or id that the file carries (a migration's flag).
            if (_next < _tokens.size() && !_tokens[_next].quoted &&
                _tokens[_next].text == "holding") {
                ++_next;
                line.holding = Word("the key held");
            }
            // "kill writing B after A": the kill waits for a write of B that follows one of A.
            if (_next < _tokens.size() && !_tokens[_next].quoted && _tokens[_next].text == "after") {
                ++_next;
                line.value = Word("the key written before");
            }
            // "... at restart": the game starts again with the kill armed from its first step,
            // for a write that the start itself makes.
            if (_next < _tokens.size()) {
                // Word has already moved past at when the second half runs, so _next points to
                // where restart should be. The bounds test comes before the access, which a line
                // ending in at would otherwise take past the last token.
                if (Word("\"at restart\"") != "at" || _next >= _tokens.size() ||
                    _tokens[_next].quoted || _tokens[_next].text != "restart")
                    throw std::invalid_argument(
                        "only \"holding KEY\", \"after KEY\" and \"at restart\" may follow the "
                        "key");
                ++_next;
                line.on = true;
            }
            break;
        case LineKind::Shot:
            // Next is used here and not Word, so a file name may be quoted and hold blanks.
            line.name = Next("the file").text;
            // The length test comes first because substr would throw for a start beyond the text,
            // which a name shorter than four characters would cause. Five characters also means
            // that a bare .png without a name is refused.
            if (line.name.size() < 5 || line.name.substr(line.name.size() - 4) != ".png") {
                throw std::invalid_argument("the picture's file must end in .png");
            }
            break;
        case LineKind::Monkey:
            // A negative seed wraps around when cast to unsigned, so -1 becomes the largest value.
            // The result is the same on each run, which is what a repeatable run needs.
            line.seed = static_cast<unsigned long long>(ParseInteger(Next("the seed"), "the seed"));
            line.count = ParseInteger(Next("the number of actions"), "the number of actions");
            if (line.count <= 0) throw std::invalid_argument("the number of actions must be more than 0");
            break;
        // These kinds take no arguments, so End refuses whatever follows their words. The switch
        // has no default: a kind added to the table but not here is treated the same way, until it
        // gets a case of its own.
        case LineKind::Release:
        case LineKind::ServerDown:
        case LineKind::ServerUp:
        case LineKind::ServerReset:
        case LineKind::SupportEnd:
        case LineKind::DiskFull:
        case LineKind::DiskOk:
        case LineKind::Restart:
        case LineKind::Kill:
        case LineKind::Wipe:
        case LineKind::Dump:
        case LineKind::ExpectTidy:
        case LineKind::NotificationTap:
        case LineKind::Crash:
        case LineKind::WaitQuit:
            break;
    }
    End();
}

// Reads one of two words into a flag, true for the first and false for the second, so the order of
// the list carries the meaning. The list must hold exactly two words, as both are read without a
// look at its size.
void LineParser::Choice(std::string_view what, std::initializer_list<std::string_view> allowed, bool& on) {
    const std::string word = Word(what);
    if (word == *allowed.begin()) {
        on = true;
    } else if (word == *(allowed.begin() + 1)) {
        on = false;
    } else {
        throw std::invalid_argument(fmt::format("{} must be {} or {}, not \"{}\"", what, *allowed.begin(),
                                                *(allowed.begin() + 1), word));
    }
}

// Matches the longest kind whose words open the line; answers how many tokens they took.
std::optional<std::pair<LineKind, size_t>> MatchKind(const std::vector<Token>& tokens) {
    std::optional<std::pair<LineKind, size_t>> best;
    for (const auto& [kind, words] : kKinds) {
        std::istringstream split{std::string(words)};
        const std::vector<std::string> parts{std::istream_iterator<std::string>(split), {}};
        // Skipping phrases longer than the line also keeps tokens[i] below within bounds.
        if (parts.size() > tokens.size()) continue;
        bool match = true;
        for (size_t i = 0; i < parts.size() && match; ++i) {
            // A quoted word never counts as part of a kind, so "tap" in quotes at the start of a
            // line is an unknown line.
            match = !tokens[i].quoted && tokens[i].text == parts[i];
        }
        // Length decides, not the order of the table: for kill writing coins both kill with one
        // word and kill writing with two match, and the second wins. Were kill taken, writing
        // would be refused as an unexpected word.
        if (match && (!best || parts.size() > best->second)) best = std::pair{kind, parts.size()};
    }
    return best;
}

std::string DisplayName(const std::string& file) { return file == "-" ? "<stdin>" : file; }

// Reads the file in binary mode, so the bytes arrive unchanged and Trim deals with carriage
// returns. The file name - stands for standard input, which is used up by the first read.
std::string ReadWhole(const std::string& file) {
    if (file == "-") return {std::istreambuf_iterator<char>(std::cin), {}};
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ScriptError(fmt::format("{}: cannot be read", file));
    return {std::istreambuf_iterator<char>(in), {}};
}

// Appends the lines of one file and of the files it includes to lines. The stack holds the files
// being read at the moment, from the outermost to this one, and serves to find include cycles.
// Included paths are relative to the folder of the including file, or to the working directory for
// standard input.
void ParseInto(std::string_view text, const std::string& file, std::vector<std::string>& stack,
               std::vector<ScriptLine>& lines) {
    const std::filesystem::path folder =
        file == "-" ? std::filesystem::path(".") : std::filesystem::path(file).parent_path();
    int number = 0;
    size_t start = 0;
    // The bound is inclusive so that an empty last line is still visited once, and setting start
    // to end + 1 then ends the loop. A text that ends in a newline gives one such extra line,
    // which is blank and skipped.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view raw = Trim(text.substr(start, end - start));
        // Counted before blank lines and comments are skipped, so that the number matches the one
        // an editor shows.
        ++number;
        start = end + 1;
        if (raw.empty() || raw.front() == '#') continue;
        const std::string where = fmt::format("{}:{}", DisplayName(file), number);
        try {
            std::vector<Token> tokens = Tokenize(raw);
            // There is at least one token here, as raw is trimmed and not empty. Include is
            // handled before MatchKind because it is no kind of its own and leaves no ScriptLine
            // behind.
            if (!tokens[0].quoted && tokens[0].text == "include") {
                if (tokens.size() != 2) throw std::invalid_argument("include takes one file");
                // The path is normalized so that the same file reached by different spellings,
                // such as a/../b.txt and b.txt, compares equal in the stack.
                const std::string included = (folder / tokens[1].text).lexically_normal().string();
                // Only files still open count, because each is taken off the stack after its lines
                // are read. Two includes of the same file one after the other are therefore fine
                // and add its lines twice.
                if (std::find(stack.begin(), stack.end(), included) != stack.end()) {
                    throw std::invalid_argument(fmt::format("{} includes itself", included));
                }
                std::string body;
                try {
                    body = ReadWhole(included);
                } catch (const ScriptError&) {
                    // The exception is changed to std::invalid_argument so that the handler below
                    // adds the place of the include line, which ReadWhole does not know.
                    throw std::invalid_argument(fmt::format("{} cannot be read", included));
                }
                stack.push_back(included);
                ParseInto(body, included, stack, lines);
                stack.pop_back();
                continue;
            }
            const auto kind = MatchKind(tokens);
            if (!kind) throw std::invalid_argument(fmt::format("unknown line \"{}\"", tokens[0].text));
            ScriptLine line;
            line.kind = kind->first;
            line.file = file;
            line.number = number;
            line.text = std::string(raw);
            // The count of matched words becomes the index of the first argument: for wait screen
            // Home it is 2, the token Home. The tokens are moved away here, so they must not be
            // used after this point.
            LineParser(line, std::move(tokens), kind->second, raw).Parse();
            lines.push_back(std::move(line));
        } catch (const std::invalid_argument& error) {
            // Gives the plain messages of the helpers their place, as in smoke.txt:12: DX is
            // missing.
            throw ScriptError(fmt::format("{}: {}", where, error.what()));
        }
    }
}

}  // namespace

// Returns the words as a script would write them. The view points to constant text in the table,
// so it stays valid for the whole run.
std::string_view LineKindName(LineKind kind) {
    for (const auto& [candidate, words] : kKinds) {
        if (candidate == kind) return words;
    }
    return "?";
}

// Writes the target back in script form, with quotes around a text and none around an object path,
// so the two kinds cannot be mixed up in a message.
std::string Target::Describe() const {
    if (!isText) return value;
    return containing ? fmt::format("containing \"{}\"", value) : fmt::format("\"{}\"", value);
}

std::string ScriptLine::Where() const { return fmt::format("{}:{}: {}", DisplayName(file), number, text); }

// The file name is used for messages and as the base of relative includes; the file itself is not
// opened, as its text is already given. It is also the first entry of the stack, against which
// includes are checked.
std::vector<ScriptLine> ParseScript(std::string_view text, const std::string& file) {
    std::vector<std::string> stack{file};
    std::vector<ScriptLine> lines;
    ParseInto(text, file, stack, lines);
    return lines;
}

std::vector<ScriptLine> LoadScript(const std::string& file) { return ParseScript(ReadWhole(file), file); }

// Adds up amounts with their units and applies one leading sign to the whole sum: +1h30m gives
// 3600 + 1800 = 5400 seconds, and -1h30m gives -5400. Anything malformed gives no value, and the
// caller words the error.
std::optional<double> ParseDuration(std::string_view text) {
    double sign = 1;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        sign = text.front() == '-' ? -1 : 1;
        text.remove_prefix(1);
    }
    // Catches a lone sign as well as an empty text. The loop below would otherwise not run and
    // would report them as zero seconds.
    if (text.empty()) return std::nullopt;
    double total = 0;
    while (!text.empty()) {
        double amount = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), amount);
        // A number that ends the text has no unit, so 90 is refused, and the access to the unit
        // below is sure to find a character. A sign inside is refused too: in 1h-30m the second
        // amount is negative, and in 1h+30m std::from_chars does not take the plus.
        if (error != std::errc() || end == text.data() + text.size() || amount < 0) return std::nullopt;
        text.remove_prefix(static_cast<size_t>(end - text.data()));
        const char unit = text.front();
        text.remove_prefix(1);
        switch (unit) {
            case 's': total += amount; break;
            case 'm': total += amount * 60; break;
            case 'h': total += amount * 3600; break;
            case 'd': total += amount * 86400; break;
            default: return std::nullopt;
        }
    }
    return sign * total;
}

}  // namespace driver

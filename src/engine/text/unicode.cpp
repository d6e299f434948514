/*
 * Applies Unicode rules to UTF-8 text by way of ICU. Whole-text mapping and folding go through
 * UTF-16: decode, let ICU write into a buffer of guessed size, retry once at the length ICU
 * reports, then encode again. Searching instead walks the UTF-8 text character by character, so
 * its results are byte offsets into the caller's own text. Collators are kept per language behind
 * a mutex, and the look-alike checker is kept per thread. ICU failures are thrown as
 * std::runtime_error with ICU's error name.
 */
#include "engine/text/unicode.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/unorm2.h>
#include <unicode/uspoof.h>
#include <unicode/ustring.h>

#include "engine/text/utf.h"

namespace engine {
namespace {

using CaseFunction = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

/// ICU wants "tr_TR"; a code written "tr-TR" means the same.
std::string IcuLocale(std::string_view language) {
    // An empty language stays an empty string, which ICU takes as its root locale; a null pointer
    // would mean the machine's default locale instead.
    std::string locale(language);
    for (char& c : locale) {
        if (c == '-') c = '_';
    }
    return locale;
}

// Malformed bytes become U+FFFD when the text is decoded, so they come back as that character and
// not as they were.
std::string MapCase(std::string_view text, std::string_view language, CaseFunction function) {
    const std::u16string source = ToUtf16(text);
    const std::string locale = IcuLocale(language);
    // The spare units let a short text grow without a second call: eight "ß" upper-case to 16
    // units and just fit 8 + 8, while nine need 18, have 17 and take the second pass.
    std::u16string mapped(source.size() + 8, u'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Reset on each pass, because ICU functions return at once when handed a code that already
        // holds a failure.
        UErrorCode error = U_ZERO_ERROR;
        const int32_t length =
            function(reinterpret_cast<UChar*>(mapped.data()), static_cast<int32_t>(mapped.size()),
                     reinterpret_cast<const UChar*>(source.data()),
                     static_cast<int32_t>(source.size()), locale.c_str(), &error);
        if (error == U_BUFFER_OVERFLOW_ERROR) {
            mapped.assign(static_cast<size_t>(length), u'\0');
            continue;
        }
        // A result that fills the buffer exactly leaves no room for a terminator. ICU only warns
        // of that, and U_FAILURE does not count warnings.
        if (U_FAILURE(error)) throw std::runtime_error(u_errorName(error));
        mapped.resize(static_cast<size_t>(length));
        return ToUtf8(mapped);
    }
    throw std::runtime_error("case mapping did not fit");
}

int32_t Lower(UChar* d, int32_t c, const UChar* s, int32_t n, const char* l, UErrorCode* e) {
    return u_strToLower(d, c, s, n, l, e);
}
int32_t Upper(UChar* d, int32_t c, const UChar* s, int32_t n, const char* l, UErrorCode* e) {
    return u_strToUpper(d, c, s, n, l, e);
}
// ICU's folding takes options where the mappings take a locale, so the language is accepted only
// to fit CaseFunction.
int32_t Fold(UChar* d, int32_t c, const UChar* s, int32_t n, const char*, UErrorCode* e) {
    return u_strFoldCase(d, c, s, n, U_FOLD_CASE_DEFAULT, e);
}

// Simple folding turns one character into exactly one, so "ß" does not match "ss" in a search,
// although EqualsIgnoreCase, which folds in full, finds them equal.
char32_t FoldOne(char32_t code) {
    return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(code), U_FOLD_CASE_DEFAULT));
}

/// The length in bytes of `part` matched at `at`, or npos.
size_t MatchAt(std::string_view text, size_t at, std::string_view part) {
    // The two offsets move separately because matching characters can differ in byte length: the
    // Kelvin sign U+212A takes three bytes and folds to "k", so a part "k" matches it with length
    // 3. An empty part skips the loop and matches with length 0.
    size_t i = at;
    size_t j = 0;
    while (j < part.size()) {
        if (i >= text.size()) return std::string_view::npos;
        if (FoldOne(NextCodePoint(text, i)) != FoldOne(NextCodePoint(part, j))) {
            return std::string_view::npos;
        }
    }
    return i - at;
}

struct Match {
    size_t at;
    size_t length;
};

std::optional<Match> Find(std::string_view text, std::string_view part, size_t from) {
    if (from > text.size()) return std::nullopt;
    for (size_t at = from; at <= text.size();) {
        const size_t length = MatchAt(text, at, part);
        if (length != std::string_view::npos) return Match{at, length};
        // The end of the text is tried so that an empty part can match there, but it must not be
        // decoded: NextCodePoint reads its first byte without a bounds check.
        if (at == text.size()) break;
        NextCodePoint(text, at);
    }
    return std::nullopt;
}

struct CollatorClose {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};

/// One collator per language, opened on first use and kept until exit; comparing through a
/// shared collator is thread-safe.
const UCollator* CollatorFor(std::string_view language) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<UCollator, CollatorClose>, std::less<>> collators;
    // Held across both the lookup and the opening, so two threads that ask for a new language
    // cannot both open it.
    const std::lock_guard lock(mutex);
    const auto found = collators.find(language);
    if (found != collators.end()) return found->second.get();
    UErrorCode error = U_ZERO_ERROR;
    std::unique_ptr<UCollator, CollatorClose> collator(
        ucol_open(IcuLocale(language).c_str(), &error));
    if (U_FAILURE(error)) throw std::runtime_error(u_errorName(error));
    // The raw pointer outlives the lock: entries are never removed, and a map does not move its
    // elements when others are added.
    return collators.emplace(std::string(language), std::move(collator)).first->second.get();
}

}  // namespace

std::string ToLower(std::string_view text, std::string_view language) {
    return MapCase(text, language, Lower);
}

std::string ToUpper(std::string_view text, std::string_view language) {
    return MapCase(text, language, Upper);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a == b) return true;
    return MapCase(a, {}, Fold) == MapCase(b, {}, Fold);
}

size_t FindIgnoreCase(std::string_view text, std::string_view part, size_t from) {
    const auto match = Find(text, part, from);
    return match ? match->at : std::string_view::npos;
}

bool ContainsIgnoreCase(std::string_view text, std::string_view part) {
    return Find(text, part, 0).has_value();
}

std::string ReplaceIgnoreCase(std::string_view text, std::string_view part,
                              std::string_view replacement) {
    // An empty part matches at `from` with length 0, so the loop below would never advance.
    if (part.empty()) return std::string(text);
    std::string out;
    size_t from = 0;
    // Replacing "ab" in "xABy" by "-": the match is at 1 with length 2, so "x" and "-" go out and
    // the search resumes at 3; "y" is then the tail. The replacement is never searched itself.
    while (const auto match = Find(text, part, from)) {
        out.append(text.substr(from, match->at - from));
        out.append(replacement);
        from = match->at + match->length;
    }
    out.append(text.substr(from));
    return out;
}

int CompareText(std::string_view a, std::string_view b, std::string_view language) {
    UErrorCode error = U_ZERO_ERROR;
    const UCollationResult result =
        ucol_strcollUTF8(CollatorFor(language), a.data(), static_cast<int32_t>(a.size()), b.data(),
                         static_cast<int32_t>(b.size()), &error);
    if (U_FAILURE(error)) throw std::runtime_error(u_errorName(error));
    return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}

std::string FoldCompatible(std::string_view text) {
    UErrorCode error = U_ZERO_ERROR;
    // ICU owns this shared instance, so it is not closed here.
    const UNormalizer2* form = unorm2_getNFKCCasefoldInstance(&error);
    if (U_FAILURE(error)) throw std::runtime_error(u_errorName(error));
    const std::u16string source = ToUtf16(text);
    // Folding can lengthen a text a few times over ("ﷺ" gives 18 units); ICU says how long.
    std::u16string folded(source.size() * 2 + 8, u'\0');
    // For "ﷺ" alone the source is 1 unit and the buffer 10; the first pass overflows and reports
    // 18, and the second fits exactly.
    for (int attempt = 0; attempt < 2; ++attempt) {
        error = U_ZERO_ERROR;
        const int32_t length = unorm2_normalize(form, reinterpret_cast<const UChar*>(source.data()),
                                                static_cast<int32_t>(source.size()),
                                                reinterpret_cast<UChar*>(folded.data()),
                                                static_cast<int32_t>(folded.size()), &error);
        if (error == U_BUFFER_OVERFLOW_ERROR) {
            folded.assign(static_cast<size_t>(length), u'\0');
            continue;
        }
        if (U_FAILURE(error)) throw std::runtime_error(u_errorName(error));
        folded.resize(static_cast<size_t>(length));
        return ToUtf8(folded);
    }
    throw std::runtime_error("folding did not fit");
}

std::string ConfusableSkeleton(std::string_view text) {
    // The destructor runs when the owning thread ends, so each thread closes its own checker.
    struct Checker {
        USpoofChecker* checker = nullptr;
        ~Checker() {
            if (checker) uspoof_close(checker);
        }
    };
    // A checker is not safe to share between threads while in use: one for each.
    thread_local Checker local;
    UErrorCode error = U_ZERO_ERROR;
    if (!local.checker) {
        local.checker = uspoof_open(&error);
        if (U_FAILURE(error)) throw std::runtime_error(u_errorName(error));
    }
    // Folding first brings case and width variants to one form before look-alikes are mapped.
    const std::string folded = FoldCompatible(text);
    std::string skeleton(folded.size() * 2 + 16, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        error = U_ZERO_ERROR;
        const int32_t length = uspoof_getSkeletonUTF8(
            local.checker, 0, folded.data(), static_cast<int32_t>(folded.size()), skeleton.data(),
            static_cast<int32_t>(skeleton.size()), &error);
        if (error == U_BUFFER_OVERFLOW_ERROR) {
            // The extra byte leaves room for the terminator.
            skeleton.assign(static_cast<size_t>(length) + 1, '\0');
            continue;
        }
        if (U_FAILURE(error)) throw std::runtime_error(u_errorName(error));
        skeleton.resize(static_cast<size_t>(length));
        // The skeleton step can bring capitals back: "0" maps to "O", which must be folded again
        // to equal the skeleton of "o".
        return FoldCompatible(skeleton);
    }
    throw std::runtime_error("the skeleton did not fit");
}

CharacterKind KindOf(char32_t codePoint) {
    const auto code = static_cast<UChar32>(codePoint);
    // Tested before the category, which would hide some of these: the Hangul filler U+3164 is a
    // letter by category, and variation selectors are marks.
    if (u_hasBinaryProperty(code, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
        return CharacterKind::Invisible;
    switch (u_charType(code)) {
        case U_UPPERCASE_LETTER:
        case U_LOWERCASE_LETTER:
        case U_TITLECASE_LETTER:
        case U_MODIFIER_LETTER:
        case U_OTHER_LETTER:
            return CharacterKind::Letter;
        case U_NON_SPACING_MARK:
        case U_COMBINING_SPACING_MARK:
            return CharacterKind::Mark;
        case U_DECIMAL_DIGIT_NUMBER:
            return CharacterKind::Digit;
        case U_LETTER_NUMBER:
        case U_OTHER_NUMBER:
            return CharacterKind::Number;
        case U_SPACE_SEPARATOR:
            return CharacterKind::Space;
        case U_DASH_PUNCTUATION:
        case U_START_PUNCTUATION:
        case U_END_PUNCTUATION:
        case U_CONNECTOR_PUNCTUATION:
        case U_OTHER_PUNCTUATION:
        case U_INITIAL_PUNCTUATION:
        case U_FINAL_PUNCTUATION:
            return CharacterKind::Punctuation;
        case U_MATH_SYMBOL:
        case U_CURRENCY_SYMBOL:
        case U_MODIFIER_SYMBOL:
        case U_OTHER_SYMBOL:
            return CharacterKind::Symbol;
        case U_FORMAT_CHAR:
            return CharacterKind::Invisible;
        // Tab and line feed are control characters by category, so they land here and not in
        // Space.
        case U_CONTROL_CHAR:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
            return CharacterKind::Control;
        default:
            return CharacterKind::Other;
    }
}

bool IsCurrencySymbol(char32_t codePoint) {
    return u_charType(static_cast<UChar32>(codePoint)) == U_CURRENCY_SYMBOL;
}

}  // namespace engine

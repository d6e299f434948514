/*
 * Turns a store's price text and a discount into the higher price shown as "before", and turns a
 * discount into badge text. For the price, the one number in the text is read along with its
 * decimal style, divided by the share left after the discount, moved to a usual price ending, and
 * written back in the same style with the currency symbol on its old side. A price that cannot be
 * read travels as 0 and ends as the loading text. The badge takes its number from the discount
 * type and puts it into a translated format if there is one.
 */
#include "shop/discount_price_displayer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <regex>

#include "engine/base/numeric.h"
#include "engine/text/number_format.h"
#include "engine/text/number_parse.h"
#include "engine/text/unicode.h"
#include "engine/text/utf.h"
#include "ui/flow/localization/localize.h"

namespace game::shop::ui {

namespace {

constexpr engine::NumberCulture kInvariant{};
// The invariant form with a decimal comma; its groups keep the invariant separator.
constexpr engine::NumberCulture _commaDecimalSeparatorCulture{',', ','};

/// The single match of `pattern` in `text`, or nothing when it matches none or several times.
std::optional<std::string> SingleMatch(const std::string& text, const std::regex& pattern) {
    // A second match makes the text ambiguous, so it counts as no match rather than taking the
    // first number.
    auto match = std::sregex_iterator(text.begin(), text.end(), pattern);
    const auto end = std::sregex_iterator();
    if (match == end) return std::nullopt;
    std::string found = match->str();
    if (++match != end) return std::nullopt;
    return found;
}

struct ReadPrice {
    double value = 0;
    engine::NumberCulture culture = kInvariant;
};

// The dot form is tried first and also takes whole numbers. "4,99" gives it two matches, "4" and
// "99", so it is refused there; the comma form then finds "4,99" as one number and the comma
// culture goes along for the output.
ReadPrice ReadValue(const std::string& text) {
    static const std::regex dotNumber(R"(([-+]?[0-9]*\.?[0-9]+))");
    static const std::regex commaNumber(R"(([-+]?[0-9]*\,?[0-9]+))");
    if (const auto match = SingleMatch(text, dotNumber)) {
        return {
            engine::TryParseNumber<double>(*match, engine::Groups::Refused, kInvariant).value_or(0),
            kInvariant};
    }
    if (const auto match = SingleMatch(text, commaNumber)) {
        return {engine::TryParseNumber<double>(*match, engine::Groups::Refused,
                                               _commaDecimalSeparatorCulture)
                    .value_or(0),
                _commaDecimalSeparatorCulture};
    }
    // The default value of 0 is what BeforeDiscountPrice later recognises as an unread price.
    return {};
}

/// A price ends on the nearest of .00, .49 and .99; below 1 it keeps its value.
double WithPriceEnding(double price) {
    // The whole part never changes, only the ending: 9.98 has the part 0.98, which lies 0.01 from
    // 0.99, and becomes 9.99. On a tie the ending that comes first in the list stays.
    const double whole = std::floor(price);
    if (whole < 1) return price;
    const double part = price - whole;
    double best = DiscountPriceDisplayer::PRICE_DISCOUNT_DECIMALS[0];
    for (const double ending : DiscountPriceDisplayer::PRICE_DISCOUNT_DECIMALS) {
        if (std::abs(part - ending) < std::abs(part - best)) best = ending;
    }
    return whole + best;
}

struct Symbol {
    std::string text;
    size_t index = 0;  // in characters
};

/// The first currency symbol of the text, with the spaces that stood around it.
std::optional<Symbol> FirstCurrencySymbol(std::string_view text) {
    std::vector<char32_t> characters;
    // Decoding to code points makes the index count characters, not bytes, as symbols such as the
    // euro sign take several bytes in UTF-8.
    for (size_t at = 0; at < text.size();) characters.push_back(engine::NextCodePoint(text, at));
    for (size_t i = 0; i < characters.size(); ++i) {
        if (!engine::IsCurrencySymbol(characters[i])) continue;
        Symbol symbol{{}, i};
        engine::AppendUtf8(symbol.text, characters[i]);
        // A space before the symbol is kept only if something stands before that space, so a
        // text's leading blank is not carried over. "4,99 €" yields " €".
        if (i >= 2 && characters[i - 1] == U' ') symbol.text = " " + symbol.text;
        if (i + 1 < characters.size() && characters[i + 1] == U' ') symbol.text += " ";
        return symbol;
    }
    return std::nullopt;
}

}  // namespace

std::string DiscountPriceDisplayer::BeforeDiscountPrice(std::string_view price, float discount) {
    if (price.empty()) return std::string(price);
    // The sign is ignored, so -50 works as 50. The upper limit of 99 keeps the divisor below at
    // 0.01 or more, so it cannot reach zero.
    const double percent = std::clamp(std::abs(double(discount)), 1.0, 99.0);
    const std::string text(price);
    const ReadPrice read = ReadValue(text);
    // For "$4.99" at 50 % this is 4.99 / 0.5 = 9.98, which the ending turns into 9.99.
    const double before = WithPriceEnding(read.value / (1.0 - percent / 100.0));
    // Catches an unread price, which is 0, and a negative one as well.
    if (before <= 0) return uiflow::Localize::Translate(LOADING_KEY);
    const std::string amount = engine::FormatDouble(before, "N2", read.culture);
    const auto symbol = FirstCurrencySymbol(price);
    if (!symbol) return amount;
    // The symbol leads only if it was the very first character; anywhere else it goes after the
    // amount, so "4,99 €" at 50 % gives "9,99 €".
    return symbol->index == 0 ? symbol->text + amount : amount + symbol->text;
}

std::string DiscountPriceDisplayer::DiscountDisplay(float discount, gamedata::DiscountType type,
                                                    std::string_view formatKey) {
    using gamedata::DiscountType;
    double shown = discount;
    // How many times the value the buyer gets for the same money. A discount of 30 gives 100 / 70
    // = 1.428..., shown as 1.4 for MultValue, 43 for ValuePercentageExtra and 143 for the two
    // ValuePercentage types; Percentage shows 30 itself.
    const double multiplier = 100.0 / (100.0 - double(discount));
    switch (type) {
        case DiscountType::MultValue:
            shown = multiplier;
            break;
        case DiscountType::ValuePercentageExtra:
            shown = engine::RoundHalfToEven(multiplier * 100.0 - 100.0);
            break;
        case DiscountType::ValuePercentage:
        case DiscountType::ValuePercentageSimple:
            shown = engine::RoundHalfToEven(multiplier * 100.0);
            break;
        case DiscountType::Percentage:
            break;
    }
    const std::string value = engine::FormatDouble(shown, "#0.#");
    const std::string_view key =
        formatKey.empty() ? std::string_view(DEFAULT_FORMAT_KEY) : formatKey;
    // Without a translation for the key the bare number is shown, not the key.
    if (uiflow::Localize::CanTranslate(key))
        return uiflow::Localize::TranslateSingleXParam(key, value);
    return value;
}

}  // namespace game::shop::ui

#pragma once

#include <array>
#include <string>
#include <string_view>

#include "gamedata/tables/offer_tables.h"

namespace game::shop::ui {

/// The texts of a discount: the price an offer would cost without it, worked back from the
/// store's price text, and the badge that tells how much is saved. Pure functions of their
/// arguments and the current translations; main thread (they translate).
class DiscountPriceDisplayer {
public:
    /// The endings a price before discount is given: .00, .49 or .99.
    static constexpr std::array<double, 3> PRICE_DISCOUNT_DECIMALS = {0, 0.49, 0.99};
    static constexpr const char* DEFAULT_FORMAT_KEY = "BEST_OFFER_SHOP_SHORT";
    static constexpr const char* LOADING_KEY = "LOADING";

    /// "$4.99" at 50 % off gives "$9.99". The discount is a percentage held to [1, 99]; a text
    /// with one number written with a decimal comma ("4,99 €") answers in that form; a text
    /// whose price reads as nothing answers the translation of "LOADING"; an empty text is
    /// answered as it is.
    static std::string BeforeDiscountPrice(std::string_view price, float discount);
    /// The badge's text: the discount as its type shows it (a percentage, a multiplier or the
    /// value it adds), with at most one decimal, in the key's translation when it has one.
    static std::string DiscountDisplay(float discount, gamedata::DiscountType type,
                                       std::string_view formatKey = {});
};

}  // namespace game::shop::ui

#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "gamedata/tables/offer_tables.h"
#include "inventory/resources/inventory_resource.h"
#include "rewards/widgets/ui_widget.h"

namespace engine::ui {
class Image;
}
namespace game::events {
class RollingOfferItem;
class RollingTimer;
}  // namespace game::events

namespace game {

class BestOfferHolder;
class RemainingTime;

/// One running special offer as a tile beside the champ: coloured by the offer's theme, with
/// its discount and countdown, and for generic offers the picture of the reward that sells it
/// best. Tapping it tells the controller which offer it is. Main thread.
class ShopOfferWidget : public UiWidget {
public:
    static constexpr const char* LOG_EMITTER = "ShopOfferWidget";
    static constexpr const char* Location = "offer_widget";
    static constexpr const char* GenericOfferTheme = "Generic";

    using ClickAction = std::function<void(const std::string& offerId)>;

    virtual void Show(const std::shared_ptr<events::RollingOfferItem>& offer,
                      const gamedata::SpecialOfferData& row, ClickAction onClick);
    /// Writes the time left, or nothing without a timer.
    void UpdateUI();
    /// The offer's timer still runs.
    bool StillInProgress() const;
    const std::string& OfferId() const { return _offerId; }

    /// The reward a tile pictures: the first skin, gadget token or emoji, else the first chest,
    /// else the first training pack, else the first reward; none for an offer without contents.
    static ResourcePtr GetBestOfferReward(const gamedata::SpecialOfferData& row);
    /// The address of the best reward's picture; none when it has none.
    static engine::Task<std::optional<std::string>> GetBestOfferRewardSprite(
        gamedata::SpecialOfferData row);
    /// Whether a theme name is one of the generic ones, in any letter case; an empty name is
    /// logged and is not.
    static bool IsGenericOfferTheme(const std::string& themeName);

    engine::Ref<RemainingTime> remainingTime;
    engine::Ref<BestOfferHolder> _bestOfferHolder;
    engine::Ref<engine::ui::Image> rewardImage;

protected:
    void OnClick() override;

    ClickAction _onClickAction;
    std::shared_ptr<events::RollingOfferItem> _offer;
    std::string _offerId;

private:
    REFLECT(ShopOfferWidget);

    engine::Task<void> ShowBestReward(gamedata::SpecialOfferData row);
};

/// The offer tile of the squad event's page: the badge, the time left and the click, in no
/// theme of its own and without the reward's picture.
class SquadOfferWidget : public ShopOfferWidget {
public:
    void Show(const std::shared_ptr<events::RollingOfferItem>& offer,
              const gamedata::SpecialOfferData& row, ClickAction onClick) override;

private:
    REFLECT(SquadOfferWidget);
};

}  // namespace game

#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::animation {
class Animator;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
namespace game {
class Currency;
class ResourceAssetCenter;
class TerrainType;
}  // namespace game
namespace game::uiflow {
class GraphicUIThemeApplier;
}
namespace game::deterministic {
class PermaBoostItemData;
}

namespace game::ui {

/// The recap's card of one currency: its icon, name and the amount won, shown in the
/// currency's own label when it has one, else in the default label.
class CurrencyCardUi : public engine::Behaviour {
public:
    /// One currency's own value label.
    struct CorrespondingCurrencyCustomText {
        engine::Ref<Currency> currency;
        engine::Ref<engine::ui::Text> linkedLabel;
    };

    void SetCurrency(Currency& currency);
    /// "x150" for 150, in the value label; in every label when that one is gone.
    void WonValueLabel(int value);
    void HideAllCurrencyLabels();
    engine::ui::Text* WonLabel() const { return _wonValueLabel.Get(); }

    engine::Ref<engine::ui::Text> currencyNameLabel;
    engine::Ref<engine::ui::Text> _defaultNumberText;
    std::vector<CorrespondingCurrencyCustomText> _customLabelForCurrency;
    engine::Ref<engine::ui::Image> _currencyImage;
    /// Takes the currency's theme, when it names one.
    engine::Ref<uiflow::GraphicUIThemeApplier> _graphicUIThemeApplier;

protected:
    void Awake() override;
    void Start() override;

private:
    REFLECT(CurrencyCardUi);
    engine::Ref<engine::ui::Text> _wonValueLabel;
    std::map<const Currency*, engine::Ref<engine::ui::Text>> _labelByCurrency;
};

/// The highlighted reward's card of a perma-boost: name, description and icon, and for an owned
/// one its level with the speed bonus before and after the last level gained.
class PermaBoostInfoUi : public engine::Behaviour {
public:
    void SetPermaBoost(const deterministic::PermaBoostItemData& item);

    engine::Ref<engine::ui::Text> nameText;
    engine::Ref<engine::ui::Text> descriptionText;
    engine::Ref<engine::ui::Text> levelText;
    engine::Ref<engine::ui::Text> currentSpeedBonusText;
    engine::Ref<engine::ui::Text> nextSpeedBonusText;
    engine::Ref<engine::ui::Image> permaBoostIcon;
    engine::Ref<ResourceAssetCenter> resourceAssetCenter;

private:
    REFLECT(PermaBoostInfoUi);
};

/// The end of a race's terrain reward: the terrain's token in its colour and the amount.
class EndGameReward : public engine::Behaviour {
public:
    void SetReward(int value, const TerrainType& terrain);
    /// The animator's "BonusReward" state.
    void SetAnimatorState(int state);

    engine::Ref<engine::animation::Animator> animator;
    engine::Ref<engine::ui::Text> rewardValue;
    engine::Ref<engine::ui::Image> rewardImage;

private:
    REFLECT(EndGameReward);
};

/// "Next Level at 150": the next trophy threshold, shown each time it is enabled. Thresholds
/// come every 50 trophies below 200 and every 100 from there.
class NextLevelText : public engine::Behaviour {
public:
    static int NextThreshold(int trophies);

    engine::Ref<Currency> trophies;
    engine::Ref<engine::ui::Text> nextLevelText;
    std::string textPrefix = "Next Level at";

protected:
    void OnEnable() override;

private:
    REFLECT(NextLevelText);
};

// The two-way choice panel of the reward page is rewards::ChoosableRewardDisplayer.
// The highlighted reward's card of a perk is PerkInfoUi, with the rewards' widgets, since it
// reads the rewards' perk record.

}  // namespace game::ui

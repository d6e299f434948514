#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "gamedata/tables/race_tables.h"
#include "shell/lobby/lobby_champ.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
namespace animation {
class ClipPlayer;
}  // namespace animation
namespace ui {
class Button;
class Image;
class RawImage;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class ChoosableLobbyModifierUI;
class Currency;
class EquipmentDescriptionLobbyUi;
class RaceTheme;
class StatsLayoutUi;
struct RuntimeRaceGenerationParameters;
namespace events {
class EventBusScriptable;
class Modifier;
class ModifierUIDataFactory;
class PerkChoiceGameEvent;
}  // namespace events
namespace uiflow {
class GraphicUIThemeApplier;
class SimpleClickSound;
}  // namespace uiflow

/// Where a perk-choice race is prepared, after the event's lobby: two wheels spin to two perks
/// from the level's pool, never two of one family; gems buy a single new spin; play waits until
/// a card is chosen, and the race then runs with the chosen perk. A visit keeps its draw until
/// play is pressed, so leaving and coming back shows the same two perks. Main thread only.
class LobbyPerkSelectionPage : public uiflow::AUIFlowBehaviour {
public:
    using PoolItem = gamedata::SerializedModifiersPoolItem;

    static constexpr const char* ON_YOUR_GADGET_KEY = "ON_YOUR_GADGET";
    static constexpr const char* MUST_SELECT_MODIFIER_KEY = "MUST_SELECT_MODIFIER";
    static constexpr int32_t TITLE_PERCENT_SIZE = 129;

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::LobbyPerkSelectionPage; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    /// The perk of card 0 or 1 becomes the event's and the player's choice.
    void OnModifierClicked(int32_t index);
    void OnFirstCard() { OnModifierClicked(0); }
    void OnSecondCard() { OnModifierClicked(1); }
    /// Pays the respin in gems and draws again without one of the two perks on offer.
    void OnClickRespinButton();
    void OnClickPlayButton();
    void OnClickPlayButtonInactive();
    /// Back to the event's lobby; the draw waits for the next visit.
    void OnClickBack();

    /// The draw into the page's two perks: the first by weight from the whole pool (less the
    /// excluded entries), the second from the families the first is not of. False, with both
    /// perks cleared, when the level has no pool or a family the draw needs is empty.
    bool TryGetRandomModifiers(const std::vector<PoolItem>* excluded = nullptr);

    const std::shared_ptr<events::Modifier>& FirstModifier() const { return _firstModifier; }
    const std::shared_ptr<events::Modifier>& SecondModifier() const { return _secondModifier; }
    bool HasSpin() const { return _hasSpin; }
    bool HasRespin() const { return _hasRespin; }
    int32_t GemCostToRespin() const { return _gemCostToRespin; }

    // Scene data.
    engine::Ref<engine::ui::Image> racePreview;
    engine::Ref<engine::ui::RawImage> runtimeRacePreview;
    engine::Ref<RaceTheme> previewRaceTheme;
    engine::Ref<engine::ui::RawImage> champRawImage;
    engine::Ref<ChoosableLobbyModifierUI> firstModifierUI;
    engine::Ref<ChoosableLobbyModifierUI> secondModifierUI;
    engine::Ref<engine::ui::Button> firstModifierButton;
    engine::Ref<engine::ui::Button> secondModifierButton;
    engine::Ref<engine::ui::Image> firstModifierImage;
    engine::Ref<engine::ui::Image> secondModifierImage;
    /// The icons that roll past in the two wheels.
    std::vector<engine::Ref<engine::ui::Image>> modifiersImages;
    /// The wheels' icons when the pool gives none.
    std::vector<std::string> modifiersSprites;
    engine::Ref<EquipmentDescriptionLobbyUi> equipmentDescriptionUI;
    engine::Ref<StatsLayoutUi> statsLayoutUI;
    /// Its default clip spins the wheels.
    engine::Ref<engine::animation::ClipPlayer> pageAnimations;
    std::string respinAnimationClip;
    engine::Ref<engine::ui::Button> respinButton;
    engine::Ref<engine::ui::Text> respinPriceText;
    /// Off while the respin of this spin is spent.
    engine::Ref<uiflow::SimpleClickSound> respinButtonSound;
    engine::Ref<engine::ui::Button> playButton;
    engine::Ref<engine::ui::Button> playButtonInactive;
    engine::Ref<Currency> gems;
    engine::Ref<uiflow::GraphicUIThemeApplier> graphicUIThemeApplier;
    engine::Ref<events::EventBusScriptable> eventBusScriptable;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(LobbyPerkSelectionPage);

    void BindButtons(bool bind);
    void Initialize();
    void SpinPerksWheels();
    void RespinPerksWheels();
    void SetRandomImagesForModifiers();
    void UpdateModifiers(ChoosableLobbyModifierUI* card, engine::ui::Image* image,
                         const std::shared_ptr<events::Modifier>& modifier);
    void ShowPlayButton(bool active);
    void DeselectCards();
    void InstantiateRacePreview(const std::string& sequence, const std::string& biomeId);
    void DestroyPreview();
    void ShowFlyingText(const std::string& message);

    std::shared_ptr<events::PerkChoiceGameEvent> _perkChoiceGameEvent;
    std::shared_ptr<events::Modifier> _firstModifier;
    std::shared_ptr<events::Modifier> _secondModifier;
    PoolItem _firstModifierItem;
    PoolItem _secondModifierItem;
    std::vector<PoolItem> _currentModifiersPool;
    std::vector<std::string> _avaliableSpritesByLevel;
    bool _hasSpin = false;
    bool _hasRespin = false;
    int32_t _gemCostToRespin = 0;
    std::shared_ptr<RuntimeRaceGenerationParameters> _racePreviewParameters;
    std::unique_ptr<events::ModifierUIDataFactory> _modifierUIDataFactory;
    std::string _onYourGadgetLocalized;
    LobbyChamp _champ;
    engine::Task<void> _statsFill;
};

}  // namespace game

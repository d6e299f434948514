/*
 * Fills in the parts that reward views share: name, quantity, tap button, hall of fame marker,
 * rarity frame and rarity glow. The text, marker and frame parts first blank or hide themselves
 * and then draw only what is asked for, so an early return leaves them empty. The tap part works
 * in two steps: set-up stores a resource and an action, and a later punch runs the action or,
 * without one, opens a popup or a tooltip. References to scene objects are tested before use, so a
 * view still works when some of them are unset.
 */
#include "rewards/displayer/sub_displayers.h"

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/assets/resources.h"
#include "engine/render/color.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "inventory/rarity/rarity.h"
#include "inventory/resources/inventory_collectibles.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/item_model_localization_center.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/rewards/resource_center.h"
#include "rewards/displayer/resource_views.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/tooltip/tooltip.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::rewards {
namespace {

// An unset group is skipped, which lets callers pass optional references unchecked.
void SetAlpha(const engine::Ref<engine::ui::CanvasGroup>& group, float alpha) {
    if (group) group->SetAlpha(alpha);
}

// A null override leaves everything as it stands. Text and rect are handled apart, so either may
// be null while the other is still changed.
void ApplyTextOverride(engine::ui::Text* text, engine::ui::RectTransform* rect,
                       const OverrideTextParameters* override) {
    if (!override) return;
    if (text) {
        const TextParam& look = override->overrideTextParam;
        text->SetFontSize(look.fontSize);
        text->SetMinFontSize(look.fontSizeMin);
        text->SetMaxFontSize(look.fontSizeMax);
        text->SetAutoSize(look.enableAutoSizing);
        // A colour string that gives no colour leaves the present one, while the font sizes above
        // still apply.
        if (const auto color = engine::render::Color::FromHex(look.color)) text->SetColor(*color);
    }
    if (rect)
        utils::RectTransformUtility::SetRectTransformParam(*rect, override->overrideRectTransform);
}

// Callers test the result for null and carry on silently without it.
uiflow::SoundManager* Sound() { return RunningManager<uiflow::SoundManager>(); }

/// The glow colour of a rarity theme word, or none for a word without a theme.
std::optional<engine::render::Color> ThemeColor(const std::string& word) {
    // The match is exact, case included: "Rare" finds 0xFF9A3C, but "rare" finds nothing, so
    // callers must capitalise the word first.
    static const std::pair<const char*, uint32_t> themes[] = {
        {"Common", 0x8FB8D8}, {"Rare", 0xFF9A3C}, {"Epic", 0xB45CFF}, {"Legendary", 0xFFD84D}};
    for (const auto& [name, rgb] : themes)
        if (word == name) return engine::render::Color::Rgb(rgb, 0.8f);
    return std::nullopt;
}

}  // namespace

// ---- Name ----

void NameDisplayer::Setup(const ResourceDisplayedParameters& parameters,
                          const IInventoryResource& resource,
                          const OverrideTextParameters* override) {
    // Emptying the text first keeps a hidden name from holding old words. The override comes last
    // and is applied even to a hidden name; it changes the look and the rect, not the words.
    Clear();
    if (parameters.showName)
        ShowName(resource);
    else if (nameText)
        nameText->GetSceneObject().SetActive(false);
    ApplyTextOverride(nameText.Get(), nameRectTransform.Get(), override);
}

void NameDisplayer::ShowName(const IInventoryResource& resource) {
    if (!nameText) return;
    // An earlier Setup may have switched the object off, so it is switched on again here.
    nameText->GetSceneObject().SetActive(true);
    auto* names = engine::Resources::Load<gamedata::ItemModelLocalizationCenter>(
        "Game/ItemModelLocalizationCenter");
    // Without the localization asset the raw resource id is shown, so the name is not left blank.
    LocalizeText(names ? names->GetLocalizedItemModelName(resource) : resource.ResourceId());
}

void NameDisplayer::LocalizeText(const std::string& text) {
    if (nameText) nameText->SetText(text);
}

void NameDisplayer::Clear() { LocalizeText({}); }

// ---- Quantity ----

std::string QuantityDisplayer::GetQuantitySymbol(QuantityRewardSymbol symbol) {
    return symbol == QuantityRewardSymbol::Alt ? REWARD_SYMBOL_ALT : REWARD_SYMBOL;
}

void QuantityDisplayer::Setup(const ResourceDisplayedParameters& parameters,
                              const AResourcePreset* preset, int32_t quantity,
                              const OverrideTextParameters* override,
                              const AResourceDisplayed& view) {
    Clear();
    if (!quantityText) return;
    const QuantityDisplayMode mode = parameters.quantity;
    // Hide applies to any view, while AlwaysShowExceptUnquantifiable asks the view, and skins, for
    // example, answer that they have no quantity. Both cases return before the override is
    // applied.
    if (mode == QuantityDisplayMode::Hide ||
        (mode == QuantityDisplayMode::AlwaysShowExceptUnquantifiable &&
         view.IsResourceUnquantifiable())) {
        quantityText->GetSceneObject().SetActive(false);
        return;
    }
    quantityText->GetSceneObject().SetActive(true);
    const QuantityRewardSymbol symbol =
        preset ? preset->quantityRewardSymbol : QuantityRewardSymbol::Default;
    // With ShowIfNotUnique a quantity of 1 writes nothing, so the text stays empty from Clear
    // although its object is active; a quantity of 5 writes the symbol followed by 5. The other
    // modes that get here write the number even when it is 1 or 0.
    if (quantity > 1 || mode != QuantityDisplayMode::ShowIfNotUnique)
        quantityText->SetText(GetQuantitySymbol(symbol) + std::to_string(quantity));
    ApplyTextOverride(quantityText.Get(), quantityRectTransform.Get(), override);
}

void QuantityDisplayer::Clear() {
    if (quantityText) quantityText->SetText({});
}

// ---- Tap ----

void ButtonDisplayer::Awake() {
    // The listener is added here and not in Setup, so setting the button up again replaces the
    // stored data without a second call per tap.
    if (punchRedirectionButton)
        punchRedirectionButton->onClick.Add(this, &ButtonDisplayer::OnPunch);
}

// The active flag does two jobs: it shows the button object and lets OnResourceClicked proceed. A
// custom action is run by OnPunch without consulting the flag.
void ButtonDisplayer::Setup(ResourcePtr resource,
                            engine::Ref<engine::ui::RectTransform> tooltipOrigin, bool active,
                            std::function<void()> action) {
    _inventoryResource = std::move(resource);
    _tooltipOrigin = std::move(tooltipOrigin);
    _activeButton = active;
    _action = std::move(action);
    if (punchRedirectionButton) punchRedirectionButton->GetSceneObject().SetActive(active);
}

void ButtonDisplayer::OnPunch() {
    if (_action)
        _action();
    else
        OnResourceClicked();
}

void ButtonDisplayer::OnResourceClicked() {
    if (!_activeButton || !_inventoryResource) return;
    const IInventoryResource& resource = *_inventoryResource;
    // A resource that converts to a payload opens the popup, and the tooltip below is only for
    // those that do not. Sounds are played just before something opens, so a tap with nothing to
    // tell stays silent.
    if (uiflow::Payload item = InventoryResourceFactory::GetObjectFromInventoryResource(resource)) {
        if (uiflow::SoundManager* sound = Sound()) sound->PlayUIAppearSound();
        uiflow::UIFlowManager::OpenElement(uiflow::UIIds::RedirectionPopup, std::move(item),
                                           uiflow::OpenType::STACK);
        return;
    }
    if (!_tooltipOrigin) return;
    // Coach icons carry their own description; other resources are looked up by id.
    const auto* coachIcon = dynamic_cast<const CoachIconInventoryResource*>(&resource);
    const std::string description =
        coachIcon ? coachIcon->GetLocalizedDescription()
                  : ResourceCenter::GetLocalizedResourceGlobalDescription(resource.ResourceId());
    if (description.empty()) return;
    auto display = std::make_shared<uiflow::TooltipDisplay>();
    display->tipWidth = 400;
    if (uiflow::SoundManager* sound = Sound()) sound->PlayUISelectSound();
    uiflow::TooltipHelper::LaunchTip(
        uiflow::TooltipData(description, {}, _tooltipOrigin.Get(), std::move(display)));
}

// Hides the button object only. The stored resource, action and active flag are kept.
void ButtonDisplayer::Clear() {
    if (punchRedirectionButton) punchRedirectionButton->GetSceneObject().SetActive(false);
}

// The flag must change along with the object, because OnResourceClicked returns early while it is
// false. The resource and action of the last Setup stay in use.
void ButtonDisplayer::ForceActiveButton() {
    _activeButton = true;
    if (punchRedirectionButton) punchRedirectionButton->GetSceneObject().SetActive(true);
}

// ---- Hall of fame ----

void HofDisplayer::Setup(bool show, const std::string& rewardId) {
    Clear();
    // The collectibles are asked only when there is a marker and it is wanted; otherwise the
    // marker stays hidden by Clear.
    if (hofMarker && show) ShowHof(InventoryCollectibles::HofMarker(rewardId));
}

void HofDisplayer::ShowHof(bool enable) {
    SetAlpha(hofMarker, enable ? 1.0f : 0.0f);
    if (!enable || !holder) return;
    const glm::vec2 size = holder->GetRect().Size();
    // One short side is enough: with a minimumSize of 100, a holder of 120 by 90 takes the minimum
    // parameters, and so does one of exactly 100 by 100.
    if (size.x <= minimumSize || size.y <= minimumSize)
        utils::RectTransformUtility::SetRectTransformParam(*holder, minimumSizeParameters);
}

void HofDisplayer::Clear() { SetAlpha(hofMarker, 0); }

// ---- Rarity frame ----

void RarityFrame::SetFrame(const std::string& rarity) {
    // Hiding first means that an empty rarity, or one without an entry, ends with no frame.
    Hide();
    if (rarity.empty()) return;
    for (const RarityFrameParam& entry : rarityFrameParams) {
        if (entry.rarity != rarity) continue;
        SetAlpha(canvasGroup, 1);
        if (frame && !frame->SpriteName().empty()) frame->SetSprite(entry.frameSprite);
        return;
    }
}

// The skin picture does not depend on a frame being found, and an empty sprite name keeps the
// present picture.
void RarityFrame::SetSkin(const std::string& rarity, const std::string& skinSprite) {
    SetFrame(rarity);
    if (!skinSprite.empty() && skinImage) skinImage->SetSprite(skinSprite);
}

void RarityFrame::Hide() { SetAlpha(canvasGroup, 0); }

// ---- Rarity glow ----

RarityThemeDisplayer::RarityThemeDisplayer(
    engine::Ref<engine::SceneObject> poolableRarityThemeApplier,
    engine::Ref<engine::ui::RectTransform> rootRarityThemeApplier)
    : _poolableRarityThemeApplier(std::move(poolableRarityThemeApplier)),
      _rootRarityThemeApplier(std::move(rootRarityThemeApplier)) {}

void RarityThemeDisplayer::SetRarityFX(const IInventoryResource& resource) {
    // The root must already be active in the hierarchy when this is called, or no glow is made.
    if (!_poolableRarityThemeApplier || !_rootRarityThemeApplier ||
        !_rootRarityThemeApplier->GetSceneObject().ActiveInHierarchy())
        return;
    RarityManager* rarities = RarityManager::Instance();
    // "Default" has no entry in ThemeColor, so without a rarity manager no new glow appears.
    std::string word = rarities ? rarities->GetRarityThemeFromResource(&resource) : "Default";
    if (word.empty()) return;
    // The empty check above makes word[0] valid, and the cast is needed because toupper is
    // undefined for negative char values. Here "epic" becomes "Epic", the spelling the theme table
    // uses.
    word[0] = char(std::toupper(static_cast<unsigned char>(word[0])));
    const auto color = ThemeColor(word);
    if (!color) return;
    // The former glow goes before the new one is made, so this displayer holds at most one.
    Clear();
    engine::SceneObject& glow = engine::SceneObject::Instantiate(*_poolableRarityThemeApplier,
                                                                 _rootRarityThemeApplier.Get());
    glow.SetName(std::string(RARITY_THEME_PREFIX) + word);
    glow.SetActive(true);
    if (auto* image = glow.GetComponent<engine::ui::Image>()) image->SetColor(*color);
    _pooledRarityThemeApplier = &glow;
    _theme = glow.Name();
}

// Destroys the glow that SetRarityFX made. The reference and theme name are reset even when no
// glow is left, so repeated calls do no harm.
void RarityThemeDisplayer::Clear() {
    if (engine::SceneObject* glow = _pooledRarityThemeApplier.Get())
        engine::Object::DestroyImmediate(glow);
    _pooledRarityThemeApplier = nullptr;
    _theme.clear();
}

// ---- Registration ----

REGISTER_TYPE(NameDisplayer, engine::Behaviour) {
    type.FullName("Game.Rewards.NameDisplayer");
    // Not marked optional, unlike the rect below, yet the methods above still test it for null.
    type.Field("nameText", &NameDisplayer::nameText);
    type.Field("nameRectTransform", &NameDisplayer::nameRectTransform, engine::Optional);
}

REGISTER_TYPE(QuantityDisplayer, engine::Behaviour) {
    type.FullName("Game.Rewards.QuantityDisplayer");
    type.Field("quantityText", &QuantityDisplayer::quantityText, engine::Optional);
    type.Field("quantityRectTransform", &QuantityDisplayer::quantityRectTransform,
               engine::Optional);
}

REGISTER_TYPE(ButtonDisplayer, engine::Behaviour) {
    type.FullName("Game.Rewards.ButtonDisplayer");
    type.Field("punchRedirectionButton", &ButtonDisplayer::punchRedirectionButton,
               engine::Optional);
    type.Field("redirectionButton", &ButtonDisplayer::redirectionButton, engine::Optional);
}

REGISTER_TYPE(HofDisplayer, engine::Behaviour) {
    type.FullName("Game.Rewards.HofDisplayer");
    type.Field("hofMarker", &HofDisplayer::hofMarker);
    type.Field("holder", &HofDisplayer::holder, engine::Optional);
    type.Field("minimumSize", &HofDisplayer::minimumSize, engine::Optional);
    type.Field("minimumSizeParameters", &HofDisplayer::minimumSizeParameters, engine::Optional);
}

REGISTER_TYPE(RarityFrame::RarityFrameParam) {
    type.FullName("Game.Rewards.RarityFrameParam");
    type.Field("rarity", &RarityFrame::RarityFrameParam::rarity);
    type.Field("frameSprite", &RarityFrame::RarityFrameParam::frameSprite, engine::SpriteName);
}

REGISTER_TYPE(RarityFrame, engine::Behaviour) {
    type.FullName("Game.Rewards.RarityFrame");
    // Order matters when a rarity is listed twice, since SetFrame stops at the first match.
    type.Field("rarityFrameParams", &RarityFrame::rarityFrameParams, engine::Optional);
    type.Field("canvasGroup", &RarityFrame::canvasGroup, engine::Optional);
    type.Field("frame", &RarityFrame::frame, engine::Optional);
    type.Field("skinImage", &RarityFrame::skinImage, engine::Optional);
}

}  // namespace game::rewards

/*
 * Fills a rule line with its texts and swaps its picture for the one at a new address. `Init`
 * starts `LoadImage`, which drops the held picture before it asks for the next. `_spriteHandle`
 * ties the two ends together: set only for a real picture, and emptied on the next load, on
 * disable or on destroy.
 */
#include "events/ui/event_info_popup_rule_ui.h"

#include "engine/assets/addressables.h"
#include "engine/assets/asset_database.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "extensions/tasks/tasks_extensions.h"

namespace game::events {
namespace {

constexpr engine::render::Color kShown{1, 1, 1, 1};
constexpr engine::render::Color kHidden{0, 0, 0, 0};

}  // namespace

void EventInfoPopupRuleUI::Init(const std::string& title, const std::string& description,
                                const std::string& imageAddress) {
    if (titleText) titleText->SetText(title);
    if (descriptionText) descriptionText->SetText(description);
    pellwick::extensions::TasksExtensions::HandleBackgroundException(LoadImage(imageAddress));
}

bool EventInfoPopupRuleUI::HoldsImage() const { return bool(_spriteHandle); }

// `address` is taken by value, so the coroutine owns its copy whatever becomes of the caller's
// string.
engine::Task<void> EventInfoPopupRuleUI::LoadImage(std::string address) {
    // Comes before the early exits, so an empty address or a missing `ruleImage` still gives the
    // old picture back.
    ReleaseImage();
    if (!ruleImage) co_return;
    if (address.empty()) {
        ruleImage->SetColor(kHidden);
        co_return;
    }
    // Transparent until the picture is there, so that a failed load shows no stale picture.
    ruleImage->SetColor(kHidden);
    engine::SpriteAsset& loaded = engine::Addressables::LoadSprite({address});
    // The library answers a stand-in for an address without a picture: a failed load too.
    if (loaded.Sprite().standIn) {
        // Released here because `_spriteHandle` does not hold it yet, so `ReleaseImage` could not
        // give it back.
        engine::Addressables::Release(engine::Ref<engine::LoadedAsset>(&loaded));
        throw engine::AssetError("the rule picture '" + address + "' has no picture");
    }
    _spriteHandle = &loaded;
    ruleImage->SetSprite(loaded.Sprite().name);
    ruleImage->SetColor(kShown);
}

void EventInfoPopupRuleUI::ReleaseImage() {
    // The exchange empties the field first, so a destroy that follows a disable finds nothing and
    // releases nothing twice.
    if (const engine::Ref<engine::SpriteAsset> held = std::exchange(_spriteHandle, {}))
        engine::Addressables::Release(engine::Ref<engine::LoadedAsset>(held.Get()));
}

void EventInfoPopupRuleUI::OnDisable() { ReleaseImage(); }

void EventInfoPopupRuleUI::OnDestroy() { ReleaseImage(); }

REGISTER_TYPE(EventInfoPopupRuleUI, engine::Behaviour) {
    type.FullName("GameEvents.UI.EventInfoPopupRuleUI");
    type.Field("titleText", &EventInfoPopupRuleUI::titleText);
    type.Field("descriptionText", &EventInfoPopupRuleUI::descriptionText);
    type.Field("ruleImage", &EventInfoPopupRuleUI::ruleImage);
}

}  // namespace game::events

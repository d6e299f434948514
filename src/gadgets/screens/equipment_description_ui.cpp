/*
 * Writes a gadget's texts and first tag into a panel and, in a second class, drives an info and an
 * upgrade button with a price. Neither class keeps the gadget it is given, so a later change in it
 * appears only after another SetInfo call. The button class takes the upgradable and buyable
 * answers from its caller, and its setters can also be called alone, since none reads what another
 * wrote.
 */
#include "gadgets/screens/equipment_description_ui.h"

#include <fmt/format.h>

#include "core/resources/resource_asset_center.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "gadgets/equipment.h"

namespace game {

void EquipmentDescriptionUi::SetInfo(const std::shared_ptr<Equipment>& gadget) {
    if (engine::ui::Text* name = _itemNameLabel.Get())
        name->SetText(gadget ? gadget->LocalizedDisplayName() : std::string());
    if (engine::ui::Text* rarity = _levelRarityLabel.Get()) {
        // Without a gadget the text is emptied but the colour stays, as there is no rarity to take
        // one from.
        rarity->SetText(gadget ? gadget->LocalizedItemRarity() : std::string());
        if (gadget) rarity->SetColor(gadget->rarityColor());
    }
    if (engine::ui::Text* description = _itemDescriptionLabel.Get()) {
        std::string text = gadget ? gadget->LocalizedDescription() : std::string();
        // Matches a backslash followed by the letter n, two characters, and puts one line break
        // there. In the four characters a\nb the match is at 1, the text shrinks to three, and the
        // search resumes at 1, on the line break, which cannot match again.
        for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at))
            text.replace(at, 2, "\n");
        description->SetText(text);
    }
    // Past this point a tag is needed; without one the tag image and label keep what they showed.
    if (!gadget || gadget->TagIds().empty()) return;
    ResourceAssetCenter* center = resourceAssetCenter.Get();
    if (engine::ui::Image* tag = _itemTagImage.Get(); tag && center) {
        if (const auto* sprite = center->GetSpriteByResourceId(gadget->TagIds().front()))
            tag->SetSprite(sprite->name);
    }
    if (engine::ui::Text* label = _itemTagLabel.Get();
        label && !gadget->LocalizedTagValues().empty())
        label->SetText(gadget->LocalizedTagValues().front());
}

REGISTER_TYPE(EquipmentDescriptionUi, engine::Behaviour) {
    using engine::FieldFlags;
    using W = EquipmentDescriptionUi;
    type.FullName("Game.EquipmentDescriptionUi");
    type.Field("resourceAssetCenter", &W::resourceAssetCenter, FieldFlags::Optional);
    type.Field("_itemNameLabel", &W::_itemNameLabel, FieldFlags::Optional);
    type.Field("_levelRarityLabel", &W::_levelRarityLabel, FieldFlags::Optional);
    type.Field("_itemDescriptionLabel", &W::_itemDescriptionLabel, FieldFlags::Optional);
    type.Field("_itemTagImage", &W::_itemTagImage, FieldFlags::Optional);
    type.Field("_itemTagLabel", &W::_itemTagLabel, FieldFlags::Optional);
}

void InfoBttnsUi::SetInfo(const Equipment& gadget, bool upgradable, bool buyable) {
    SetPrice(gadget.GetCost());
    SetIsUpgradable(upgradable);
    SetIsBuyable(buyable);
}

void InfoBttnsUi::SetPrice(int32_t price) {
    if (engine::ui::Text* label = _currentPrice.Get()) label->SetText(fmt::format("{0}", price));
}

void InfoBttnsUi::SetIsUpgradable(bool upgradable) {
    // The two buttons are switched independently, so a missing one does not hold back the other.
    if (engine::SceneObject* upgrade = _upgradeBttn.Get()) upgrade->SetActive(upgradable);
    if (engine::SceneObject* info = _infoBttn.Get()) info->SetActive(!upgradable);
}

void InfoBttnsUi::SetIsBuyable(bool buyable) {
    // A colour list too short for the entry changes nothing: with one colour, false picks entry 1,
    // and 1 < 1 fails.
    const size_t entry = buyable ? 0 : 1;
    if (engine::ui::Text* label = _currentPrice.Get(); label && entry < _priceColors.size())
        label->SetColor(_priceColors[entry]);
}

REGISTER_TYPE(InfoBttnsUi, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.InfoBttnsUi");
    type.Field("_infoBttn", &InfoBttnsUi::_infoBttn, FieldFlags::Optional);
    type.Field("_upgradeBttn", &InfoBttnsUi::_upgradeBttn, FieldFlags::Optional);
    type.Field("_currentPrice", &InfoBttnsUi::_currentPrice, FieldFlags::Optional);
    type.Field("_priceColors", &InfoBttnsUi::_priceColors, FieldFlags::Optional);
}

}  // namespace game

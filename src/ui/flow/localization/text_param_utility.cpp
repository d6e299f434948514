/*
 * Copies the look of one label to another through plain structs, in two variants. The full one
 * also carries material, colour and spacing, and a coroutine applies it after waiting for the
 * target's first layout; the layout one is written to the target at once. Reading copies the
 * label's values as they are at that moment, except that the material is held by reference. Both
 * structs are registered for reflection.
 */
#include "ui/flow/localization/text_param_utility.h"

#include <algorithm>
#include <exception>

#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/material.h"
#include "engine/text/font_asset.h"
#include "extensions/tasks/tasks_extensions.h"

namespace game::uiflow {

// The preset refers to the label's current material rather than a copy of it. When the look later
// goes to a label whose font doesn't list that material, only the material is dropped and the
// other values still apply.
TextParam TextParamUtility::GetTextParam(const engine::ui::Text& label) {
    TextParam param;
    param.materialPreset = engine::Ref<engine::render::Material>(label.GetMaterial());
    param.fontStyle = label.FontStyle();
    param.fontSizeMin = label.MinFontSize();
    param.fontSizeMax = label.MaxFontSize();
    param.fontSize = label.FontSize();
    param.enableAutoSizing = label.AutoSize();
    param.color = label.GetColor();
    param.characterSpacing = label.CharacterSpacing();
    param.wordSpacing = label.WordSpacing();
    param.horizontalAlignment = label.GetHorizontalAlign();
    param.verticalAlignment = label.GetVerticalAlign();
    return param;
}

// Taking the look by value lets it be moved into the coroutine, which may still need it frames
// after the caller's own struct is gone.
void TextParamUtility::SetTextParam(engine::ui::Text& label, TextParam param) {
    pellwick::extensions::TasksExtensions::HandleBackgroundException(
        Apply(engine::Ref<engine::ui::Text>(&label), std::move(param)));
}

// Both arguments are by value because the coroutine keeps them across suspensions, where a
// reference could dangle. The label is tested again after each frame, before its layout is asked
// for, since it can be destroyed in between. A label already laid out waits for no frame.
engine::Task<void> TextParamUtility::Apply(engine::Ref<engine::ui::Text> label, TextParam param) {
    while (label && !label->HasLayout()) co_await engine::NextFrame{};
    // The wait ends either with a layout or with the label gone; this test tells the two apart
    // before the label is used.
    if (!label) co_return;
    try {
        // Starting from the label's own material means that a null preset, a label without a font
        // and a preset the font doesn't list all end by setting the material it already has.
        engine::render::Material* material = label->GetMaterial();
        if (engine::render::Material* preset = param.materialPreset.Get()) {
            if (const engine::text::FontAsset* font = label->Font()) {
                const auto& presets = font->MaterialPresets();
                if (std::find(presets.begin(), presets.end(),
                              engine::Ref<engine::render::Material>(preset)) != presets.end())
                    material = preset;
            }
        }
        label->SetMaterial(material);
        label->SetFontStyle(param.fontStyle);
        label->SetMinFontSize(param.fontSizeMin);
        label->SetMaxFontSize(param.fontSizeMax);
        label->SetFontSize(param.fontSize);
        label->SetAutoSize(param.enableAutoSizing);
        label->SetColor(param.color);
        label->SetCharacterSpacing(param.characterSpacing);
        label->SetWordSpacing(param.wordSpacing);
        label->SetHorizontalAlign(param.horizontalAlignment);
        label->SetVerticalAlign(param.verticalAlignment);
    } catch (const std::exception& error) {
        // Setters that ran before the exception keep their effect: if setting the font size
        // throws, the material, style and size limits are already new, while auto-size, colour,
        // spacing and alignment are still old.
        engine::Log::Error(std::string("the look of a label could not be applied: ") + error.what(),
                           "TextParamUtility");
    }
}

TextLayoutParam TextLayoutUtility::CreateTextLayoutParam(const engine::ui::Text& label) {
    TextLayoutParam param;
    param.fontStyle = label.FontStyle();
    param.fontSizeMin = label.MinFontSize();
    param.fontSizeMax = label.MaxFontSize();
    param.fontSize = label.FontSize();
    param.enableAutoSizing = label.AutoSize();
    param.horizontalAlignment = label.GetHorizontalAlign();
    param.verticalAlignment = label.GetVerticalAlign();
    return param;
}

// Unlike the full look, this neither waits for a layout nor catches exceptions, so a failing
// setter reaches the caller. Material, colour and spacing stay as the label has them.
void TextLayoutUtility::SetTextLayoutParam(engine::ui::Text& label, const TextLayoutParam& param) {
    label.SetFontStyle(param.fontStyle);
    label.SetMinFontSize(param.fontSizeMin);
    label.SetMaxFontSize(param.fontSizeMax);
    label.SetFontSize(param.fontSize);
    label.SetAutoSize(param.enableAutoSizing);
    label.SetHorizontalAlign(param.horizontalAlignment);
    label.SetVerticalAlign(param.verticalAlignment);
}

// Every field is optional; the struct's own initialisers supply starting values such as a size of
// 40 between limits of 32 and 72.
REGISTER_TYPE(TextParam) {
    type.FullName("Game.Uiflow.TextParam");
    type.Field("materialPreset", &TextParam::materialPreset, engine::Optional);
    type.Field("fontStyle", &TextParam::fontStyle, engine::Optional);
    type.Field("fontSizeMin", &TextParam::fontSizeMin, engine::Optional);
    type.Field("fontSizeMax", &TextParam::fontSizeMax, engine::Optional);
    type.Field("fontSize", &TextParam::fontSize, engine::Optional);
    type.Field("enableAutoSizing", &TextParam::enableAutoSizing, engine::Optional);
    type.Field("color", &TextParam::color, engine::Optional);
    type.Field("characterSpacing", &TextParam::characterSpacing, engine::Optional);
    type.Field("wordSpacing", &TextParam::wordSpacing, engine::Optional);
    type.Field("horizontalAlignment", &TextParam::horizontalAlignment, engine::Optional);
    type.Field("verticalAlignment", &TextParam::verticalAlignment, engine::Optional);
}

REGISTER_TYPE(TextLayoutParam) {
    type.FullName("Game.Uiflow.TextLayoutParam");
    type.Field("fontStyle", &TextLayoutParam::fontStyle, engine::Optional);
    type.Field("fontSizeMin", &TextLayoutParam::fontSizeMin, engine::Optional);
    type.Field("fontSizeMax", &TextLayoutParam::fontSizeMax, engine::Optional);
    type.Field("fontSize", &TextLayoutParam::fontSize, engine::Optional);
    type.Field("enableAutoSizing", &TextLayoutParam::enableAutoSizing, engine::Optional);
    type.Field("horizontalAlignment", &TextLayoutParam::horizontalAlignment, engine::Optional);
    type.Field("verticalAlignment", &TextLayoutParam::verticalAlignment, engine::Optional);
}

}  // namespace game::uiflow

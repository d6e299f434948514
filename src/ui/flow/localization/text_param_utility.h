#pragma once

#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/render/color.h"
#include "engine/text/text_layout.h"
#include "engine/ui/text.h"

namespace engine::render {
class Material;
}

namespace game::uiflow {

/// The whole look of a label, to take from one and give to another.
struct TextParam {
    engine::Ref<engine::render::Material> materialPreset;
    engine::ui::FontStyles fontStyle = engine::ui::FontStyles::Normal;
    float fontSizeMin = 32;
    float fontSizeMax = 72;
    float fontSize = 40;
    bool enableAutoSizing = false;
    engine::render::Color color = engine::render::Color::Rgb(0xFFFFFF);
    float characterSpacing = 0;
    float wordSpacing = 0;
    engine::text::HorizontalAlign horizontalAlignment = engine::text::HorizontalAlign::Center;
    engine::text::VerticalAlign verticalAlignment = engine::text::VerticalAlign::Middle;
};

/// The layout part of a label's look: style, sizes and alignment.
struct TextLayoutParam {
    engine::ui::FontStyles fontStyle = engine::ui::FontStyles::Normal;
    float fontSizeMin = 32;
    float fontSizeMax = 72;
    float fontSize = 40;
    bool enableAutoSizing = false;
    engine::text::HorizontalAlign horizontalAlignment = engine::text::HorizontalAlign::Center;
    engine::text::VerticalAlign verticalAlignment = engine::text::VerticalAlign::Middle;
};

class TextParamUtility {
public:
    static TextParam GetTextParam(const engine::ui::Text& label);
    /// Applies the look once the label has laid its text out at least once, and returns at
    /// once. The material is the preset when it is one of the label's font's materials, else
    /// the label's own. A label gone meanwhile is left alone; a failure is logged.
    static void SetTextParam(engine::ui::Text& label, TextParam param);

private:
    static engine::Task<void> Apply(engine::Ref<engine::ui::Text> label, TextParam param);
};

class TextLayoutUtility {
public:
    static TextLayoutParam CreateTextLayoutParam(const engine::ui::Text& label);
    /// Sets style, minimum, maximum and size, auto-size and both alignments, in that order.
    static void SetTextLayoutParam(engine::ui::Text& label, const TextLayoutParam& param);
};

}  // namespace game::uiflow

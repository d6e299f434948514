#pragma once

#include <optional>
#include <string>

#include "engine/text/text_layout.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

/// Text on a canvas: Quicksand Bold with fallbacks, rich-text tags, an outline, alignment,
/// wrapping, overflow and auto-size within its rectangle. Layout is cached until the text, its
/// settings or its rectangle change; measuring never needs a window.
class Text : public Graphic {
public:
    const std::string& GetText() const { return text; }
    void SetText(std::string value);

    /// The layout for the current rectangle.
    const text::TextLayout& Layout() const;
    /// The width of the text on one line and its height at the rectangle's width.
    float PreferredWidth() const;
    float PreferredHeight() const;
    /// The link under a canvas point, if any.
    std::optional<std::string> LinkAt(glm::vec2 canvasPoint) const;

    void Populate(const UiDrawContext& context) override;
    float MinSize(int axis) const override { return 0; }
    float PreferredSize(int axis) const override {
        return axis == 0 ? PreferredWidth() : PreferredHeight();
    }

    std::string text;
    float fontSize = 40;
    bool richText = true;
    bool wrap = true;
    text::HorizontalAlign horizontalAlign = text::HorizontalAlign::Center;
    text::VerticalAlign verticalAlign = text::VerticalAlign::Middle;
    text::TextOverflow overflow = text::TextOverflow::Overflow;
    bool autoSize = false;
    float minSize = 32;
    float maxSize = 72;
    float lineSpacing = 1.0f;
    float outlineWidth = 0;  // canvas units
    render::Color outlineColor = render::Color::Rgb(0x1E2A5A);

private:
    REFLECT(Text);
    text::TextSettings Settings() const;

    struct Cache {
        std::string text;
        text::TextSettings settings;
        glm::vec2 box{-1, -1};
        text::TextLayout layout;
    };
    mutable std::optional<Cache> _cache;
    // Layout asks for sizes every frame; they change only with the text, settings or width.
    struct SizeCache {
        std::string text;
        float boxWidth = -1;
        text::TextSettings settings;
        float answer = 0;
    };
    mutable std::optional<SizeCache> _preferredWidth;
    mutable std::optional<SizeCache> _preferredHeight;
};

/// Shows the game's version ("v7.2.10") in the Text on its object.
class VersionLabel : public Behaviour {
protected:
    void Awake() override;

private:
    REFLECT(VersionLabel);
};

}  // namespace engine::ui

#pragma once

#include <optional>
#include <string>

#include "engine/object/signal.h"
#include "engine/text/text_layout.h"
#include "engine/ui/graphic.h"

namespace engine::text {
class FontAsset;
}

namespace engine::ui {

/// The style of a label's text outside any tag; flags that combine.
enum class FontStyles : uint8_t {
    Normal = 0,
    Bold = 1,
    Italic = 2,
    BoldItalic = 3,
    Underline = 4,
    BoldUnderline = 5,
    ItalicUnderline = 6,
    BoldItalicUnderline = 7,
};

/// Text on a canvas: Quicksand Bold with fallbacks, rich-text tags, an outline, alignment,
/// wrapping, overflow and auto-size within its rectangle. Layout is cached until the text, its
/// settings or its rectangle change; measuring never needs a window.
class Text : public Graphic {
public:
    const std::string& GetText() const { return _text; }
    void SetText(std::string value);
    /// The same, copied into the text's own storage, which keeps its room: a text rewritten
    /// every second from a buffer of its owner allocates nothing once it has grown.
    void AssignText(std::string_view value);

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

    float FontSize() const { return _fontSize; }
    void SetFontSize(float value) { AssignSized(_fontSize, value); }
    bool RichText() const { return _richText; }
    void SetRichText(bool value) { AssignSized(_richText, value); }
    bool Wrap() const { return _wrap; }
    void SetWrap(bool value) { AssignSized(_wrap, value); }
    text::HorizontalAlign GetHorizontalAlign() const { return _horizontalAlign; }
    void SetHorizontalAlign(text::HorizontalAlign value) { AssignSized(_horizontalAlign, value); }
    text::VerticalAlign GetVerticalAlign() const { return _verticalAlign; }
    void SetVerticalAlign(text::VerticalAlign value) { AssignSized(_verticalAlign, value); }
    text::TextOverflow Overflow() const { return _overflow; }
    void SetOverflow(text::TextOverflow value) { AssignSized(_overflow, value); }
    /// With auto-size, the font shrinks from the largest size to the smallest until it fits.
    bool AutoSize() const { return _autoSize; }
    void SetAutoSize(bool value) { AssignSized(_autoSize, value); }
    float MinFontSize() const { return _minSize; }
    void SetMinFontSize(float value) { AssignSized(_minSize, value); }
    float MaxFontSize() const { return _maxSize; }
    void SetMaxFontSize(float value) { AssignSized(_maxSize, value); }
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float value) { AssignSized(_lineSpacing, value); }
    /// Canvas units.
    float OutlineWidth() const { return _outlineWidth; }
    void SetOutlineWidth(float value) { Assign(_outlineWidth, value); }
    render::Color OutlineColor() const { return _outlineColor; }
    void SetOutlineColor(render::Color value) { Assign(_outlineColor, value); }
    /// The font the label draws with, with its fallbacks; null (the default) draws with the
    /// library's whole chain.
    text::FontAsset* Font() const { return _font.Get(); }
    void SetFont(text::FontAsset* font);
    /// Whether the label's font chain (or the library's) has the character, adding nothing.
    bool HasCharacter(char32_t codePoint) const;
    FontStyles FontStyle() const { return _fontStyle; }
    void SetFontStyle(FontStyles value) { AssignSized(_fontStyle, value); }
    /// Extra room after every character and after every space, in hundredths of the size.
    float CharacterSpacing() const { return _characterSpacing; }
    void SetCharacterSpacing(float value) { AssignSized(_characterSpacing, value); }
    float WordSpacing() const { return _wordSpacing; }
    void SetWordSpacing(float value) { AssignSized(_wordSpacing, value); }
    /// Whether the text has been laid out since it was set up (its text information exists).
    bool HasLayout() const { return _cache.valid; }
    /// Lays the text out again now, whatever the cache says, which raises `OnPreRender`.
    void ForceMeshUpdate();
    /// Keeps room for texts of up to `characters` characters, in the text and in its layout, so
    /// that a later text that fits is laid out and measured without allocating.
    void KeepRoom(size_t characters);
    /// Raised each time the label builds its layout anew, before it is drawn.
    Signal<Text&>& OnPreRender() { return _onPreRender; }

    /// How many glyphs of the layout are drawn, from the first; negative (the default) draws all.
    /// Layout and sizes do not change with it, so revealed text never moves.
    int MaxVisibleGlyphs() const { return _maxVisibleGlyphs; }
    void SetMaxVisibleGlyphs(int value) { Assign(_maxVisibleGlyphs, value); }

private:
    REFLECT(Text);
    text::TextSettings Settings() const;

    std::string _text;
    float _fontSize = 40;
    bool _richText = true;
    bool _wrap = true;
    text::HorizontalAlign _horizontalAlign = text::HorizontalAlign::Center;
    text::VerticalAlign _verticalAlign = text::VerticalAlign::Middle;
    text::TextOverflow _overflow = text::TextOverflow::Overflow;
    bool _autoSize = false;
    float _minSize = 32;
    float _maxSize = 72;
    float _lineSpacing = 1.0f;
    float _outlineWidth = 0;
    render::Color _outlineColor = render::Color::Rgb(0x1E2A5A);
    int _maxVisibleGlyphs = -1;
    Ref<text::FontAsset> _font;
    FontStyles _fontStyle = FontStyles::Normal;
    float _characterSpacing = 0;
    float _wordSpacing = 0;
    mutable Signal<Text&> _onPreRender;

    struct Cache {
        bool valid = false;
        std::string text;
        text::TextSettings settings;
        glm::vec2 box{-1, -1};
        text::TextLayout layout;
    };
    mutable Cache _cache;
    // Layout asks for sizes every frame; they change only with the text, settings or width.
    struct SizeCache {
        bool valid = false;
        std::string text;
        float boxWidth = -1;
        text::TextSettings settings;
        float answer = 0;
    };
    static void Remember(SizeCache& cache, const std::string& text, float boxWidth,
                         const text::TextSettings& settings, float answer);
    mutable SizeCache _preferredWidth;
    mutable SizeCache _preferredHeight;
};

/// Shows the game's version ("v7.2.10") in the Text on its object.
class VersionLabel : public Behaviour {
protected:
    void Awake() override;

private:
    REFLECT(VersionLabel);
};

}  // namespace engine::ui

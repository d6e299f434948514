/*
 * Turns a label's string and settings into a cached glyph layout, then draws and finds links from
 * it. Populate, LinkAt and, where the drawn layout will do, the preferred sizes go through Layout,
 * which compares the text, settings and box with those of its last run and rebuilds on a
 * difference. Color, outline, alpha and the visible glyph count are read at draw time, so they
 * cause no rebuild. VersionLabel writes the version into the Text beside it when it wakes.
 */
#include "engine/ui/text.h"

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/text/font_asset.h"
#include "engine/text/font_library.h"
#include "engine/text/text_drawing.h"

namespace engine::ui {

REGISTER_TYPE(text::HorizontalAlign) {
    type.Value("Left", text::HorizontalAlign::Left);
    type.Value("Center", text::HorizontalAlign::Center);
    type.Value("Right", text::HorizontalAlign::Right);
}

REGISTER_TYPE(text::VerticalAlign) {
    type.Value("Top", text::VerticalAlign::Top);
    type.Value("Middle", text::VerticalAlign::Middle);
    type.Value("Bottom", text::VerticalAlign::Bottom);
}

REGISTER_TYPE(text::TextOverflow) {
    type.Value("Overflow", text::TextOverflow::Overflow);
    type.Value("Truncate", text::TextOverflow::Truncate);
    type.Value("Ellipsis", text::TextOverflow::Ellipsis);
}

REGISTER_TYPE(FontStyles) {
    type.Value("Normal", FontStyles::Normal);
    type.Value("Bold", FontStyles::Bold);
    type.Value("Italic", FontStyles::Italic);
    type.Value("BoldItalic", FontStyles::BoldItalic);
    type.Value("Underline", FontStyles::Underline);
    type.Value("BoldUnderline", FontStyles::BoldUnderline);
    type.Value("ItalicUnderline", FontStyles::ItalicUnderline);
    type.Value("BoldItalicUnderline", FontStyles::BoldItalicUnderline);
}

// The fields are bound to the members themselves, not to the setters, so a value written this way
// marks nothing dirty; the comparison in Layout still notices it.
REGISTER_TYPE(Text, Graphic) {
    type.FullName("Text");
    type.Field("text", &Text::_text);
    type.Field("fontSize", &Text::_fontSize);
    type.Field("richText", &Text::_richText);
    type.Field("wrap", &Text::_wrap);
    type.Field("horizontalAlign", &Text::_horizontalAlign);
    type.Field("verticalAlign", &Text::_verticalAlign);
    type.Field("overflow", &Text::_overflow);
    type.Field("autoSize", &Text::_autoSize);
    type.Field("minSize", &Text::_minSize);
    type.Field("maxSize", &Text::_maxSize);
    type.Field("lineSpacing", &Text::_lineSpacing);
    type.Field("outlineWidth", &Text::_outlineWidth);
    type.Field("outlineColor", &Text::_outlineColor);
    type.Field("font", &Text::_font, Optional);
    type.Field("fontStyle", &Text::_fontStyle, Optional);
    type.Field("characterSpacing", &Text::_characterSpacing, Optional);
    type.Field("wordSpacing", &Text::_wordSpacing, Optional);
}

REGISTER_TYPE(VersionLabel, Behaviour) { type.FullName("VersionLabel"); }

void VersionLabel::Awake() {
    if (auto* label = GetComponent<Text>()) label->SetText(std::string("v") + QUORVANE_VERSION);
}

// An equal text returns early, so a caller may set the same words every frame without causing a
// new layout pass.
void Text::SetText(std::string value) {
    if (value == _text) return;
    _text = std::move(value);
    SetLayoutDirty();
}

void Text::AssignText(std::string_view value) {
    if (value == _text) return;
    _text.assign(value);
    SetLayoutDirty();
}

// Gathers all that decides the shape of the layout into one value, which the caches keep and
// compare. A member that affects layout has to be copied here, or changing it leaves the old
// layout in use.
text::TextSettings Text::Settings() const {
    text::TextSettings s;
    s.size = _fontSize;
    s.richText = _richText;
    s.wrap = _wrap;
    s.horizontal = _horizontalAlign;
    s.vertical = _verticalAlign;
    s.overflow = _overflow;
    s.autoSize = _autoSize;
    s.minSize = _minSize;
    s.maxSize = _maxSize;
    s.lineSpacing = _lineSpacing;
    s.characterSpacing = _characterSpacing;
    s.wordSpacing = _wordSpacing;
    // The style is a set of bits: BoldUnderline is 5, or 1 + 4, so bold and underline come out
    // true and italic false.
    const auto style = static_cast<uint8_t>(_fontStyle);
    s.bold = (style & uint8_t(FontStyles::Bold)) != 0;
    s.italic = (style & uint8_t(FontStyles::Italic)) != 0;
    s.underline = (style & uint8_t(FontStyles::Underline)) != 0;
    // The version goes in beside the pointer so that a font whose version moves on makes the
    // cached layouts stale, though the label still refers to the same font. Without a font both
    // fields keep their defaults.
    if (text::FontAsset* font = _font.Get()) {
        s.font = font;
        s.fontVersion = font->Version();
    }
    return s;
}

void Text::SetFont(text::FontAsset* font) {
    if (_font.Get() == font) return;
    _font = Ref<text::FontAsset>(font);
    SetLayoutDirty();
}

bool Text::HasCharacter(char32_t codePoint) const {
    if (text::FontAsset* font = _font.Get()) return font->HasCharacter(codePoint, true);
    return text::FontLibrary::Shared().HasGlyph(codePoint, true);
}

// Each cache holds its own copy of the text to compare with, so those copies need the room as much
// as the text and the glyphs do.
void Text::KeepRoom(size_t characters) {
    _text.reserve(characters);
    _cache.text.reserve(characters);
    _cache.layout.glyphs.reserve(characters);
    _cache.layout.plain.reserve(characters);
    _preferredWidth.text.reserve(characters);
    _preferredHeight.text.reserve(characters);
}

// The cache has to be invalidated first: with nothing changed, Layout would otherwise return the
// old result and raise no signal.
void Text::ForceMeshUpdate() {
    _cache.valid = false;
    Layout();
    SetLayoutDirty();
}

namespace {

// Compares field by field, so a field added to Settings must be added here too, or a change to it
// would pass for a cache hit.
bool SameSettings(const text::TextSettings& a, const text::TextSettings& b) {
    return a.size == b.size && a.richText == b.richText && a.wrap == b.wrap &&
           a.horizontal == b.horizontal && a.vertical == b.vertical && a.overflow == b.overflow &&
           a.autoSize == b.autoSize && a.minSize == b.minSize && a.maxSize == b.maxSize &&
           a.lineSpacing == b.lineSpacing && a.characterSpacing == b.characterSpacing &&
           a.wordSpacing == b.wordSpacing && a.bold == b.bold && a.italic == b.italic &&
           a.underline == b.underline && a.font == b.font && a.fontVersion == b.fontVersion;
}

}  // namespace

// Returns a reference into the cache: the next rebuild overwrites what it refers to, so a caller
// should not hold it across changes to the label.
const text::TextLayout& Text::Layout() const {
    const text::TextSettings settings = Settings();
    const glm::vec2 box = GetRectTransform().Size();
    Cache& cache = _cache;
    if (!cache.valid || cache.text != _text || cache.box != box ||
        !SameSettings(cache.settings, settings)) {
        // In place, so that a label whose text changes (a counter, a recycled row) reuses the
        // storage of its last layout.
        cache.text.assign(_text);
        cache.settings = settings;
        cache.box = box;
        text::LayoutTextInto(cache.layout, _text, settings, box);
        // Marked valid before the signal is raised, so a handler that reads Layout gets the
        // finished result instead of starting the same rebuild again.
        cache.valid = true;
        _onPreRender.Invoke(const_cast<Text&>(*this));
    }
    return cache.layout;
}

void Text::Remember(SizeCache& cache, const std::string& text, float boxWidth,
                    const text::TextSettings& settings, float answer) {
    cache.valid = true;
    cache.text.assign(text);
    cache.boxWidth = boxWidth;
    cache.settings = settings;
    cache.answer = answer;
}

// Measures with auto-size off. An auto-sized label asks for the width at its largest size, 72 by
// default, not at the size it was shrunk to, so the answer does not depend on the current box.
float Text::PreferredWidth() const {
    text::TextSettings settings = Settings();
    settings.autoSize = false;
    settings.size = _autoSize ? _maxSize : _fontSize;
    if (_preferredWidth.valid && _preferredWidth.text == _text &&
        SameSettings(_preferredWidth.settings, settings)) {
        return _preferredWidth.answer;
    }
    // Unwrapped, at its own size and never cut, the label's drawn layout is the measure: one
    // layout serves both.
    const bool drawnIsMeasure = !_autoSize && !_wrap && _overflow == text::TextOverflow::Overflow;
    // Going through Layout may rebuild the drawn layout, so merely asking for a size can raise
    // OnPreRender.
    const float width =
        drawnIsMeasure ? Layout().extent.x : text::PreferredTextSize(_text, settings).x;
    Remember(_preferredWidth, _text, 0, settings, width);
    return width;
}

float Text::PreferredHeight() const {
    text::TextSettings settings = Settings();
    settings.autoSize = false;
    // Height depends on the box only when the text wraps. Unwrapped, the key stays 0, so widening
    // the box from 300 to 400 still hits the cache.
    const float width = _wrap ? GetRectTransform().Size().x : 0;
    if (_preferredHeight.valid && _preferredHeight.text == _text &&
        _preferredHeight.boxWidth == width && SameSettings(_preferredHeight.settings, settings)) {
        return _preferredHeight.answer;
    }
    // The drawn layout wraps at the same width; at its own size and never cut, its height is
    // the one wanted.
    const bool drawnIsMeasure = !_autoSize && _overflow == text::TextOverflow::Overflow;
    const float height =
        drawnIsMeasure ? Layout().extent.y : text::PreferredTextSize(_text, settings, width).y;
    Remember(_preferredHeight, _text, width, settings, height);
    return height;
}

std::optional<std::string> Text::LinkAt(glm::vec2 canvasPoint) const {
    const RectTransform& rect = GetRectTransform();
    const Rect r = rect.GetRect();
    const glm::vec2 local = rect.WorldToLocal(canvasPoint);
    // Layout boxes run from the top-left, y down.
    return Layout().LinkAt({local.x - r.x, r.y + r.height - local.y});
}

void Text::Populate(const UiDrawContext& context) {
    if (_text.empty()) return;
    const RectTransform& rect = GetRectTransform();
    const Rect r = rect.GetRect();
    // The top edge is r.y + r.height because y runs up in the rectangle, while the layout starts
    // at its top-left corner and runs down.
    const glm::vec3 topLeft = rect.LocalToWorld() * glm::vec4(r.x, r.y + r.height, 0, 1);
    const float transformScale = rect.LossyScale().x;
    // The layout is built in the label's own units, and scaling happens only here: a context scale
    // of 2 on an object scaled by 0.5 draws at 1. Only the x scale is used, for both axes.
    const float scale = context.scale * transformScale;
    text::TextLook look;
    look.quantise = transformScale != 1.0f;
    look.color = _color;
    look.outlineColor = _outlineColor;
    look.outlineWidth = _outlineWidth;
    look.alpha = context.alpha;
    look.visibleGlyphs = _maxVisibleGlyphs;
    text::DrawText(*context.list, Layout(), context.ToPixels(topLeft), scale, look, context.clip);
}

}  // namespace engine::ui

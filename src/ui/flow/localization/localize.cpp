/*
 * Turns terms into displayed text and puts it on labels. A term is formatted into a key and looked
 * up in the localization table; the forms of Translate then return the text plain or with
 * parameters filled in, and TranslateWithTags replaces colour and sprite tags with rich text
 * markup. Plain translations in the active language are cached on the main thread until the
 * revision of the terms changes. The Localize component writes its term's text to the Text beside
 * it and then tells its listeners, among them ForceRichText, which turns written escape sequences
 * into real characters.
 */
#include "ui/flow/localization/localize.h"

#include <unordered_map>

#include "core/utilities/string_extensions.h"
#include "core/utilities/terms.h"
#include "engine/async/main_thread.h"
#include "engine/base/log.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/text/terms.h"
#include "engine/text/unicode.h"
#include "engine/ui/text.h"
#include "platform/localization.h"
#include "ui/flow/flying_text/flying_text.h"

namespace game::uiflow {
namespace {

/// Every occurrence of `part` replaced, left to right, without overlap.
std::string ReplaceAll(std::string text, std::string_view part, std::string_view replacement) {
    // An empty part would be found at every position, and the loop would never end.
    if (part.empty()) return text;
    size_t at = 0;
    while ((at = text.find(part, at)) != std::string::npos) {
        text.replace(at, part.size(), replacement);
        // Steps over the inserted text, so a replacement that contains the part is not replaced
        // again: "a" to "aa" ends after one pass.
        at += replacement.size();
    }
    return text;
}

// Despite its name, LocalizationSuffix goes in front of the formatted term.
std::string Key(std::string_view term) {
    return std::string(Localize::LocalizationSuffix) + Localize::FormatTerm(term);
}

std::optional<std::string> Lookup(std::string_view term, std::string_view overrideLanguage = {}) {
    platform::TranslationOptions options;
    options.fixForRightToLeft = true;
    options.maxLineLengthForRightToLeft = 0;
    options.ignoreNumbersInRightToLeft = true;
    options.overrideLanguage = std::string(overrideLanguage);
    return platform::Localization::GetTranslation(Key(term), options);
}

/// The tags of a text: each shortest run from "{[" to the next "]}", left to right.
std::vector<std::string> FindTags(const std::string& text) {
    std::vector<std::string> tags;
    size_t from = 0;
    while ((from = text.find("{[", from)) != std::string::npos) {
        // A tag that is never closed ends the search: "{[S=Run]} {[C=Red]" gives only the first
        // tag, and the rest stays plain text.
        const size_t end = text.find("]}", from + 2);
        if (end == std::string::npos) break;
        tags.push_back(text.substr(from, end + 2 - from));
        from = end + 2;
    }
    return tags;
}

void ReplaceTags(std::string& text, const std::vector<std::string>& tags,
                 const std::map<std::string, std::string>& table) {
    for (const std::string& tag : tags) {
        // Tags missing from the table are left in the text, which lets TranslateWithTags try a
        // second table on the same list.
        const auto found = table.find(tag);
        if (found != table.end()) text = ReplaceAll(std::move(text), tag, found->second);
    }
}

}  // namespace

// Keys are stored already wrapped, "X" as "{[X]}", so that InjectParams can search for the whole
// tag without building it each time.
LocaParams::LocaParams(const std::vector<LocaKeyValue>& pairs) {
    _locaparams.reserve(pairs.size());
    for (const LocaKeyValue& pair : pairs)
        _locaparams.push_back({"{[" + pair.key + "]}", pair.value});
}

std::string LocaParams::InjectParams(std::string text) const {
    // Pairs are applied in their order over the whole text, so a value that itself contains the
    // tag of a later pair has that tag filled in too.
    for (const LocaKeyValue& pair : _locaparams)
        text = ReplaceAll(std::move(text), pair.key, pair.value);
    return text;
}

// The first call also installs the default style sheet, once, through the initialisation of a
// local static. The map is likewise built once and shared by later calls.
const std::map<std::string, std::string>& Localize::LocalizationTags() {
    // The terrain tags draw sprites by short name and texts name styles; the style sheet says
    // which.
    static const bool sheetInstalled = TextStyleSheet::InstallDefault();
    (void)sheetInstalled;
    // Green is a text colour only, never an icon tint.
    static const std::map<std::string, std::string> tags = {
        {"{[/C]}", "</color>"},
        {"{[C=Blue]}", "<color=#00C2FF>"},
        {"{[C=Yellow]}", "<color=#FFC700>"},
        {"{[C=Red]}", "<color=#F24830>"},
        {"{[C=Green]}", "<color=#55D45F>"},
        {"{[S=Run]}", "<sprite name=\"Run\">"},
        {"{[S=Swim]}", "<sprite name=\"Swim\">"},
        {"{[S=Climb]}", "<sprite name=\"Climb\">"},
        {"{[S=Fly]}", "<sprite name=\"Fly\">"},
        {"{[S=Run,C=Blue]}", "<sprite name=\"Run\" color=#00C2FF>"},
        {"{[S=Swim,C=Blue]}", "<sprite name=\"Swim\" color=#00C2FF>"},
        {"{[S=Climb,C=Blue]}", "<sprite name=\"Climb\" color=#00C2FF>"},
        {"{[S=Fly,C=Blue]}", "<sprite name=\"Fly\" color=#00C2FF>"},
        {"{[S=Run,C=Yellow]}", "<sprite name=\"Run\" color=#FFC700>"},
        {"{[S=Swim,C=Yellow]}", "<sprite name=\"Swim\" color=#FFC700>"},
        {"{[S=Climb,C=Yellow]}", "<sprite name=\"Climb\" color=#FFC700>"},
        {"{[S=Fly,C=Yellow]}", "<sprite name=\"Fly\" color=#FFC700>"},
        {"{[S=Run,C=Red]}", "<sprite name=\"Run\" color=#F24830>"},
        {"{[S=Swim,C=Red]}", "<sprite name=\"Swim\" color=#F24830>"},
        {"{[S=Climb,C=Red]}", "<sprite name=\"Climb\" color=#F24830>"},
        {"{[S=Fly,C=Red]}", "<sprite name=\"Fly\" color=#F24830>"},
    };
    return tags;
}

// "daily reward" becomes "DAILY_REWARD". A term already in that form comes out unchanged, so
// formatting it twice does no harm.
std::string Localize::FormatTerm(std::string_view term) {
    if (term.empty()) return {};
    std::string spaced(term);
    for (char& c : spaced) {
        if (c == ' ') c = '_';
    }
    return engine::ToUpper(spaced);
}

// The cache is neither keyed by language nor locked, so a call with an override language or from
// another thread goes past it to the table.
std::string Localize::Translate(std::string_view term, std::string_view overrideLanguage) {
    if (term.empty()) return {};
    // Countdowns and counters translate the same few terms every second: each answer is kept,
    // on the main thread, until the terms change, so that finding it again makes no strings.
    if (!overrideLanguage.empty() || !engine::MainThread::IsMainThread())
        return utils::StringExtensions::Unescape(Lookup(term, overrideLanguage));
    struct Kept {
        uint64_t revision = 0;
        std::unordered_map<std::string, std::string, engine::OrderedHash<std::string>,
                           std::equal_to<>>
            texts;
    };
    static Kept kept;
    // Compared at each call, as a changed revision makes all the kept texts stale at once.
    if (kept.revision != engine::Terms::Revision()) {
        kept.texts.clear();
        kept.revision = engine::Terms::Revision();
    }
    if (const auto found = kept.texts.find(term); found != kept.texts.end()) return found->second;
    std::string text = utils::StringExtensions::Unescape(Lookup(term));
    // A look-up may load the terms, which moves the revision: what it found is kept under the new
    // one.
    if (kept.revision != engine::Terms::Revision()) {
        kept.texts.clear();
        kept.revision = engine::Terms::Revision();
    }
    constexpr size_t kMostKept = 4096;
    // A full cache is emptied as a whole instead of dropping single entries. That bounds its size,
    // and terms still in use come back with their next look-up.
    if (kept.texts.size() >= kMostKept) kept.texts.clear();
    // Kept under the term as the caller wrote it, not under its key: "daily reward" and
    // "DAILY_REWARD" take two entries with the same text.
    kept.texts.emplace(std::string(term), text);
    return text;
}

std::string Localize::Translate(std::string_view term, const LocaParams& locaParams) {
    // An unknown term has no text to fill: it gives the empty text, as the plain look-up does.
    const std::optional<std::string> text = Lookup(term);
    if (!text) return {};
    return locaParams.InjectParams(*text);
}

std::string Localize::Translate(std::string_view term, std::string_view paramKey,
                                std::string_view paramValue) {
    return Translate(term, LocaParams({{std::string(paramKey), std::string(paramValue)}}));
}

std::string Localize::TranslateSingleXParam(std::string_view term, std::string_view param) {
    std::string localized = Translate(term);
    // With no text for the term the bare parameter is shown, so a number still reaches the player.
    if (localized.empty()) return std::string(param);
    return ReplaceSingleXParam(std::move(localized), param);
}

// Accepts two spellings of the placeholder, in either case. With 5, "Level :X:" gives "Level 5";
// "Level: X:" gives "Level 5" as well, because the second rule swallows the colon and puts the
// space back.
std::string Localize::ReplaceSingleXParam(std::string localized, std::string_view param) {
    localized = engine::ReplaceIgnoreCase(localized, ":X:", param);
    return engine::ReplaceIgnoreCase(localized, ": X:", " " + std::string(param));
}

// The text before the marker is the plural form, the text after it the singular: with the marker
// between "coins" and "coin", singular gives "coin". A translation without the marker serves for
// both.
std::string Localize::CountForm(std::string_view translation, bool singular) {
    const size_t marker = translation.find(SINGULAR_MARKER);
    if (marker == std::string_view::npos) return std::string(translation);
    if (singular)
        return std::string(translation.substr(marker + std::string_view(SINGULAR_MARKER).size()));
    return std::string(translation.substr(0, marker));
}

std::string Localize::TranslateWithTags(std::string_view term,
                                        const std::map<std::string, std::string>* additionalTags) {
    std::string text = Translate(term);
    if (text.empty()) return {};
    // Collected once, before any replacement, so a new kind of tag brought in by a replacement is
    // not looked up.
    const std::vector<std::string> tags = FindTags(text);
    ReplaceTags(text, tags, LocalizationTags());
    // Runs second, so an additional entry cannot override a standard tag: by then that tag is gone
    // from the text.
    if (additionalTags) ReplaceTags(text, tags, *additionalTags);
    return text;
}

bool Localize::CanTranslate(std::string_view term) {
    const std::optional<std::string> text = Lookup(term);
    // A term whose text is empty counts as untranslated.
    return text && !text->empty();
}

void Localize::SetTerm(std::string value) {
    term = std::move(value);
    OnLocalize();
}

void Localize::OnLocalize() {
    engine::ui::Text* label = GetComponent<engine::ui::Text>();
    if (!label) {
        engine::Log::Error(GetSceneObject().Path() + ": a Localize needs a Text beside it",
                           "Localize");
        return;
    }
    // An empty term is a valid way to blank the label and gives no warning. An unknown one is
    // reported, and the label is still set, to the empty text.
    if (!term.empty() && !CanTranslate(term)) {
        engine::Log::Warning(GetSceneObject().Path() + ": no text for the term '" + term + "' in " +
                                 platform::Localization::CurrentLanguage(),
                             "Localize");
    }
    label->SetText(TranslateWithTags(term));
    // Raised after the label has its new text, so that listeners work on that text and not on the
    // former one.
    onLocalize.Invoke();
}

// Fills only the references still empty, so assigned ones are kept and calling it again from Awake
// is harmless.
void ForceRichText::FillReferences() {
    if (!text) text = GetComponent<engine::ui::Text>();
    if (!localize) localize = GetComponent<Localize>();
}

void ForceRichText::OnFieldsLoaded() { FillReferences(); }

void ForceRichText::Awake() {
    FillReferences();
    if (localize) localize->onLocalize.Add(this, &ForceRichText::OnLocalize);
    // Runs once here for the text the label already holds, which no later event may announce.
    Force();
}

void ForceRichText::OnDestroy() {
    if (localize) localize->onLocalize.Remove(this, &ForceRichText::OnLocalize);
}

void ForceRichText::Force() {
    engine::ui::Text* label = text.Get();
    if (!label) return;
    // Switched off and on again, so that the last call is a real change even for a label that
    // already had rich text.
    label->SetRichText(false);
    label->SetLayoutDirty();
    label->SetVerticesDirty();
    label->SetRichText(true);
    // Each rule runs over the whole text in turn: backslash, backslash, n gives a backslash and a
    // line feed.
    std::string value = label->GetText();
    value = ReplaceAll(std::move(value), "\\n", "\n");
    value = ReplaceAll(std::move(value), "\\t", "\t");
    value = ReplaceAll(std::move(value), "\\r", "\r");
    value = ReplaceAll(std::move(value), "\\\"", "\"");
    // Has to stay last: run first, it would shorten backslash, backslash, n to backslash, n, and
    // the line feed rule would then take the remaining backslash as well.
    value = ReplaceAll(std::move(value), "\\\\", "\\");
    label->SetText(std::move(value));
}

REGISTER_TYPE(LocaKeyValue) {
    type.Field("key", &LocaKeyValue::key);
    type.Field("value", &LocaKeyValue::value);
}

REGISTER_TYPE(LocaParams) { type.Field("_locaparams", &LocaParams::_locaparams); }

REGISTER_TYPE(Localize, engine::Behaviour) {
    type.Field("term", &Localize::term);
    type.Method("OnLocalize", &Localize::OnLocalize);
}

REGISTER_TYPE(ForceRichText, engine::Behaviour) {
    type.Field("text", &ForceRichText::text, engine::Optional);
    type.Field("localize", &ForceRichText::localize, engine::Optional);
    type.Method("OnLocalize", &ForceRichText::OnLocalize);
}

namespace {

// Translate is overloaded and a function pointer carries no default arguments, so this wrapper
// gives the core a look-up with one plain parameter. It is handed over while the static objects of
// the program are initialised.
std::string TranslateTerm(std::string_view term) { return Localize::Translate(term); }

// The core's texts read the same terms.
[[maybe_unused]] const bool termsInstalled = (Terms::SetLookUp(&TranslateTerm), true);

}  // namespace

}  // namespace game::uiflow

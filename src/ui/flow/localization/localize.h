#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class Text;
}

namespace game::uiflow {

/// One named parameter of a translated text.
struct LocaKeyValue {
    std::string key;
    std::string value;
};

/// Named parameters for `Localize::Translate`. Each key is wrapped as "{[KEY]}" when the
/// parameters are made, so that the parameter "LEAGUE" fills "{[LEAGUE]}" in the text.
class LocaParams {
public:
    LocaParams() = default;
    explicit LocaParams(const std::vector<LocaKeyValue>& pairs);
    LocaParams(std::initializer_list<LocaKeyValue> pairs)
        : LocaParams(std::vector<LocaKeyValue>(pairs)) {}

    /// `text` with every wrapped key replaced by its value, pair after pair (a value holding a
    /// later pair's key is replaced again). Keys are matched exactly, case included.
    std::string InjectParams(std::string text) const;
    size_t ParametersCount() const { return _locaparams.size(); }

private:
    REFLECT(LocaParams);

    std::vector<LocaKeyValue> _locaparams;
};

/// The prefixes written before a reward quantity: "x5" or "+5".
struct LocalizationConstants {
    static constexpr const char* REWARD_SYMBOL = "x";
    static constexpr const char* REWARD_SYMBOL_ALT = "+";
};

/// The one way game code reads the game's words. A term as code writes it ("level up",
/// "LEVEL_UP") reads the table key "LOCALIZATION/LEVEL_UP" in the active language; the text is
/// then unescaped, filled with parameters or given the game's colour and terrain-icon markup.
/// A term the table lacks gives the empty text, never an error.
///
/// As a component beside a `Text`, it shows its `term` each time its object is enabled (with
/// the game's tags turned into markup), and tells `onLocalize` after each refresh. A term the
/// table lacks leaves the label empty and is logged as a warning with the object's path.
/// Main thread only.
class Localize : public engine::Behaviour {
public:
    /// The table key's prefix (the name is the one data and tools know).
    static constexpr const char* LocalizationSuffix = "LOCALIZATION/";

    /// The term's text, unescaped ("\n" in the table is a line break); empty for an empty or
    /// unknown term. `overrideLanguage` is a language name ("English"); empty reads the active
    /// language.
    static std::string Translate(std::string_view term, std::string_view overrideLanguage = {});
    /// The term's text in the active language with the named parameters filled in, not
    /// unescaped; empty for an unknown term.
    static std::string Translate(std::string_view term, const LocaParams& locaParams);
    static std::string Translate(std::string_view term, std::string_view paramKey,
                                 std::string_view paramValue);
    /// The text with ":X:" (any case) replaced by `param`, and ": X:" by a space and `param`;
    /// `param` itself for an unknown term.
    static std::string TranslateSingleXParam(std::string_view term, std::string_view param);
    static std::string ReplaceSingleXParam(std::string localized, std::string_view param);
    /// The form of a translation that a count takes: a translation written as
    /// "plural[i2p_One]singular" gives its singular part for a count of exactly 1 and its plural
    /// part otherwise; a translation without the marker is the same for every count.
    static std::string CountForm(std::string_view translation, bool singular);
    static constexpr const char* SINGULAR_MARKER = "[i2p_One]";
    /// The text with the game's tags ("{[C=Red]}", "{[S=Run]}"...) and `additionalTags` (whole
    /// tags to replacements) turned into markup; tags of neither stay as written.
    static std::string TranslateWithTags(
        std::string_view term, const std::map<std::string, std::string>* additionalTags = nullptr);
    /// Whether the current language gives the term any text at all.
    static bool CanTranslate(std::string_view term);
    /// The term with spaces as underscores, in upper case: the table key without its prefix.
    static std::string FormatTerm(std::string_view term);
    /// The built-in tags and their markup.
    static const std::map<std::string, std::string>& LocalizationTags();

    /// Shows another term now.
    void SetTerm(std::string term);
    const std::string& Term() const { return term; }
    /// Writes the term's text into the label now, and tells `onLocalize`.
    void OnLocalize();

    /// Called after each refresh of the label.
    engine::Signal<> onLocalize;

protected:
    void OnEnable() override { OnLocalize(); }

private:
    REFLECT(Localize);

    std::string term;
};

/// Beside a rich-text label that a `Localize` fills: after each localisation it parses the
/// label's markup again and turns the escapes a translator wrote (a backslash before n, t, r, a
/// double quote or another backslash) into the characters they stand for. Both references
/// default to the components on its own object.
class ForceRichText : public engine::Behaviour {
public:
    /// Parses the label's markup again and unescapes its text now.
    void Force();
    /// The localiser's after-localise handler.
    void OnLocalize() { Force(); }

protected:
    void OnFieldsLoaded() override;
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(ForceRichText);
    void FillReferences();

    engine::Ref<engine::ui::Text> text;
    engine::Ref<Localize> localize;
};

}  // namespace game::uiflow

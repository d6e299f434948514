#include "shell/home/flying_text.h"

#include <cctype>

#include "core/events/event_bus_scriptable.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/terms.h"
#include "engine/ui/widgets/button.h"

namespace game {

namespace {

/// The offset of `needle` in `text` from `from` on, comparing ASCII letters without case.
size_t FindNoCase(const std::string& text, std::string_view needle, size_t from) {
    if (needle.empty() || text.size() < needle.size()) return std::string::npos;
    for (size_t i = from; i + needle.size() <= text.size(); ++i) {
        bool same = true;
        for (size_t j = 0; j < needle.size() && same; ++j) {
            same = std::tolower(static_cast<unsigned char>(text[i + j])) ==
                   std::tolower(static_cast<unsigned char>(needle[j]));
        }
        if (same) return i;
    }
    return std::string::npos;
}

void ReplaceAllNoCase(std::string& text, std::string_view needle, std::string_view with) {
    for (size_t at = FindNoCase(text, needle, 0); at != std::string::npos;
         at = FindNoCase(text, needle, at + with.size())) {
        text.replace(at, needle.size(), with);
    }
}

}  // namespace

std::string Translate(std::string_view term) {
    // TODO(ui/flow): `Translate` of the localisation, with its live texts, once it lands.
    if (auto words = engine::Terms::Find(std::string(term))) return *words;
    return std::string(term);
}

std::string TranslateSingleXParam(std::string_view term, std::string_view param) {
    std::string text = Translate(term);
    if (text.empty()) return std::string(param);
    ReplaceAllNoCase(text, ":X:", param);
    ReplaceAllNoCase(text, ": X:", " " + std::string(param));
    return text;
}

void ButtonFlyingTextTrigger::Awake() {
    if (button) button->onClick.Add(this, &ButtonFlyingTextTrigger::OnClick);
    Refresh();
}

void ButtonFlyingTextTrigger::OnDestroy() {
    if (button) button->onClick.Remove(this, &ButtonFlyingTextTrigger::OnClick);
}

void ButtonFlyingTextTrigger::SetLocalizationKey(std::string key) {
    localizationKey = std::move(key);
    Refresh();
}

void ButtonFlyingTextTrigger::SetLocalizationParam(std::string param) {
    localizationParam = std::move(param);
    Refresh();
}

void ButtonFlyingTextTrigger::Refresh() {
    _localizedText = localizationParam.empty()
                         ? Translate(localizationKey)
                         : TranslateSingleXParam(localizationKey, localizationParam);
}

void ButtonFlyingTextTrigger::OnClick() {
    if (!eventBusScriptable) return;
    eventBusScriptable->GetEventBus().DispatchEvent(FlyingTextEvent{_localizedText, {}}, false);
}

REGISTER_TYPE(ButtonFlyingTextTrigger, engine::Behaviour) {
    type.FullName("Game.ButtonFlyingTextTrigger");
    type.Field("button", &ButtonFlyingTextTrigger::button);
    type.Field("localizationKey", &ButtonFlyingTextTrigger::localizationKey);
    type.Field("localizationParam", &ButtonFlyingTextTrigger::localizationParam, engine::Optional);
    type.Field("eventBusScriptable", &ButtonFlyingTextTrigger::eventBusScriptable);
}

}  // namespace game

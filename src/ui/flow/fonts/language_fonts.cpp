#include "ui/flow/fonts/language_fonts.h"

#include <stdexcept>
#include <string>

namespace game::uiflow {
namespace {

struct Registered {
    std::string name;
    LanguageFonts::Source source = nullptr;
};

Registered& TheSource() {
    static Registered registered;
    return registered;
}

}  // namespace

void LanguageFonts::Register(std::string_view name, Source source) {
    Registered& registered = TheSource();
    if (registered.source) {
        throw std::logic_error("the fonts of the languages are registered twice: by \"" +
                               registered.name + "\" and by \"" + std::string(name) + "\"");
    }
    registered = Registered{std::string(name), source};
}

LanguageFonts* LanguageFonts::Get() {
    const Source source = TheSource().source;
    return source ? source() : nullptr;
}

}  // namespace game::uiflow

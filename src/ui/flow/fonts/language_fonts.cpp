/*
 * Holds the one registered function that answers the fonts of the languages and calls it afresh at
 * each request, so the object it answers is not kept here.
 */
#include "ui/flow/fonts/language_fonts.h"

#include <string>

#include "core/helpers/one_answer.h"

namespace game::uiflow {
namespace {

OneAnswer<LanguageFonts::Source>& TheSource() {
    static OneAnswer<LanguageFonts::Source> answer("the fonts of the languages");
    return answer;
}

}  // namespace

void LanguageFonts::Register(std::string_view name, Source source) {
    TheSource().Install(name, source);
}

LanguageFonts* LanguageFonts::Get() {
    const Source source = TheSource().Get();
    return source ? source() : nullptr;
}

}  // namespace game::uiflow

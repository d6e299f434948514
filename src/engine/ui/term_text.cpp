/*
 * Looks up a term in the current language and hands the words to the Text on the same object. A
 * missing Text or an unknown term is logged with the object's path and ends the refresh before the
 * label is touched.
 */
#include "engine/ui/term_text.h"

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/text/terms.h"
#include "engine/ui/text.h"

namespace engine::ui {

void TermText::Refresh() {
    Text* label = GetComponent<Text>();
    if (!label) {
        Log::Error(GetSceneObject().Path() + ": a TermText needs a Text beside it", "TermText");
        return;
    }
    const std::optional<std::string> words = Terms::Find(term);
    if (!words) {
        Log::Error(GetSceneObject().Path() + ": no text for the term '" + term + "' in '" +
                       Terms::Language() + "'",
                   "TermText");
        return;
    }
    label->SetText(*words);
}

REGISTER_TYPE(TermText, Behaviour) { type.Field("term", &TermText::term); }

}  // namespace engine::ui

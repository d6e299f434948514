/*
 * Reveals a text by raising its limit of visible glyphs with elapsed time. Update restarts when
 * the text differs from the last one typed, and Finish ends a run by lifting the limit and raising
 * onTextShowed.
 */
#include "engine/ui/widgets/typewriter.h"

#include <cmath>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/text.h"

namespace engine::ui {

REGISTER_TYPE(Typewriter, Behaviour) {
    type.FullName("Typewriter");
    type.Field("charactersPerSecond", &Typewriter::charactersPerSecond);
}

void Typewriter::Awake() { _text = GetSceneObject().GetComponent<Text>(); }

void Typewriter::ShowAll() {
    if (!_done) Finish();
}

void Typewriter::Update() {
    if (!_text) return;
    // Compared by content, so setting the same text again does not restart the typing.
    if (_text->GetText() != _typed) {
        _typed = _text->GetText();
        _elapsed = 0;
        _done = false;
        _text->SetMaxVisibleGlyphs(0);
    }
    if (_done) return;
    _elapsed += Clock::UnscaledDeltaTime();
    const double typed = std::floor(_elapsed * double(charactersPerSecond));
    const size_t total = _text->Layout().glyphs.size();
    // At 45 per second, 0.1 s shows 4 glyphs. An empty text has a total of 0 and finishes in this
    // same update.
    if (charactersPerSecond <= 0 || typed >= double(total)) {
        Finish();
        return;
    }
    _text->SetMaxVisibleGlyphs(int(typed));
}

void Typewriter::Finish() {
    _done = true;
    if (_text) _text->SetMaxVisibleGlyphs(-1);
    onTextShowed.Invoke();
}

}  // namespace engine::ui

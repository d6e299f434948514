#pragma once

#include <string>

#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {

class Text;

/// Types the Text on its object in, one glyph after another, each time its text changes, and
/// raises `onTextShowed` once the whole text is shown (at once for an empty text). Runs on real
/// time, so a paused game still types. Main thread only.
class Typewriter : public Behaviour {
public:
    float charactersPerSecond = 45;
    /// Raised once per text, in the frame its last glyph appears.
    Signal<> onTextShowed;

    /// Whether the current text is fully shown.
    bool IsDone() const { return _done; }
    /// Shows the rest of the text now (a tap that hurries the typing).
    void ShowAll();

protected:
    void Awake() override;
    void Update() override;

private:
    REFLECT(Typewriter);
    void Finish();

    Ref<Text> _text;
    std::string _typed;
    double _elapsed = 0;
    bool _done = true;
};

}  // namespace engine::ui

#pragma once

#include <string>

#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {

/// Shows one of the game's words (a key of the feature's terms.csv) in the `Text` of its object,
/// in the current language, each time the object is enabled. A term the files do not define is
/// logged with the object's path, and the text is left as it was.
class TermText : public Behaviour {
public:
    /// Writes the term's text into the label now.
    void Refresh();

    std::string term;

protected:
    void OnEnable() override { Refresh(); }

private:
    REFLECT(TermText);
};

}  // namespace engine::ui

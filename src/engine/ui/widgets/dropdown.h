#pragma once

#include <string>
#include <vector>

#include "engine/object/signal.h"
#include "engine/ui/widgets/selectable.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

class Text;

/// A choice among options: the caption shows the chosen one; a tap opens the list below it,
/// in front of everything, and a tap on an option chooses it and closes the list. Escape or a tap
/// outside closes it unchanged. The list is built from `itemTemplate` (a disabled child with a
/// Text somewhere inside), one copy per option.
class Dropdown : public Selectable, public PointerClickHandler {
public:
    int Value() const { return value; }
    /// Clamped to the options; raises onValueChanged when it changes.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    bool IsOpen() const { return static_cast<bool>(_list); }
    void Show();
    void Hide();

    void OnPointerClick(const PointerEvent& event) override;

    std::vector<std::string> options;
    Ref<Text> captionText;
    Ref<RectTransform> itemTemplate;
    float itemHeight = 112;
    Signal<int> onValueChanged;

protected:
    void Start() override { ShowCaption(); }
    void OnDisable() override;

private:
    REFLECT(Dropdown);
    // Written through the setter only, which shows the change.
    int value = 0;
    void Apply(int index, bool notify);
    void ShowCaption();

    Ref<SceneObject> _list;
    Ref<SceneObject> _blocker;
};

}  // namespace engine::ui

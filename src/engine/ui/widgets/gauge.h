#pragma once

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

class Text;

/// A bar that fills from the left to its value (progress, XP, a reward road): the fill's right
/// anchor follows the value, so a sliced fill keeps its round ends. The label, if any, shows
/// "current/maximum" when a maximum is set.
class Gauge : public Behaviour {
public:
    float Value() const { return value; }
    /// Clamped to [0, 1]; NaN gives 0.
    void SetValue(float fraction);
    /// Shows "current/maximum" and fills to their ratio (an empty maximum gives an empty bar).
    void SetCount(int current, int maximum);

    float minimumFill =
        0.08f;  // the share always shown once above zero, so round ends never collapse
    Ref<RectTransform> fill;
    Ref<Text> label;

protected:
    void Start() override { Show(); }

private:
    REFLECT(Gauge);
    // Written through the setter only, which shows the change.
    float value = 0;
    void Show();
};

}  // namespace engine::ui

// expect: is a private member of 'engine::ui::Gauge'
// A widget's state is written through its setter, which shows the change; the field itself is
// out of reach, so a bar can never hold a value it does not draw.
#include "engine/ui/widgets/gauge.h"

void Fill(engine::ui::Gauge& gauge) {
    gauge.SetValue(0.5f);
#ifdef TRAP
    gauge.value = 0.5f;
#endif
}

/*
 * Registers the probe types with the reflection registry and then, in a separate step, lists which
 * of their members are exposed and under which group. Fields and properties are exposed by name
 * alone, so each name must match a registered one.
 */
#include "devtools/devtools_probe.h"

#include "devtools/editor/expose_attributes.h"

namespace pellwick::ingame::editor::testing {

// Belongs to the class, so all probes share one value, and a test that changes it leaves it
// changed for the next.
int32_t Probe::counter = 0;

REGISTER_TYPE(Mood) {
    type.Value("Calm", Mood::Calm).Value("Happy", Mood::Happy).Value("Grumpy", Mood::Grumpy);
    type.Value("Lost", Mood::Lost);
}

REGISTER_TYPE(Probe, engine::Behaviour) {
    type.Field("level", &Probe::level)
        .Field("scale", &Probe::scale)
        .Field("small", &Probe::small)
        .Field("price", &Probe::price)
        .Field("text", &Probe::text)
        .Field("on", &Probe::on)
        .Field("mood", &Probe::mood)
        .Field("hidden", &Probe::hidden)
        .Property("Doubled", &Probe::Doubled);
}

// The member hidden is registered above but left out here. The static field and the methods are
// not in the registration, so they are given by pointer. Only level has limits, 0 to 10.
EXPOSE_MEMBERS(Probe) {
    const ExposeSettings stats{.GroupName = "Stats"};
    expose.Class()
        .Field("level", ExposeFieldAttribute({.GroupName = "Stats", .Min = 0, .Max = 10}))
        .Field("scale", ExposeFieldAttribute(stats))
        .Field("small", ExposeFieldAttribute(stats))
        .Field("price", ExposeFieldAttribute(stats))
        .Field("text", ExposeFieldAttribute(stats))
        .Field("on", ExposeFieldAttribute(stats))
        .Field("mood", ExposeFieldAttribute(stats))
        .StaticField("counter", &Probe::counter, ExposeFieldAttribute(stats))
        .Property("Doubled", ExposePropertyAttribute(stats))
        .Method("SetLevel", &Probe::SetLevel, {"value"}, ExposeMethodAttribute(stats))
        .Method("Reset", &Probe::Reset, {"name", "loud"}, ExposeMethodAttribute(stats))
        .Method("Resize", &Probe::Resize, {"value", "times"}, ExposeMethodAttribute(stats));
}

// Adds no members of its own and names Probe as its base.
REGISTER_TYPE(ProbeChild, Probe) {}

REGISTER_TYPE(Unlisted, engine::Behaviour) { type.Field("value", &Unlisted::value); }

// Unlike Probe, this exposes its field without calling Class() and without an attribute.
EXPOSE_MEMBERS(Unlisted) { expose.Field("value"); }

}  // namespace pellwick::ingame::editor::testing

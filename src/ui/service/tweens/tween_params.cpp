/*
 * Describes the tween parameter types to the reflection registry and uses the registered enum
 * names to print parameters as readable text.
 */
#include "ui/service/tweens/tween_params.h"

#include <fmt/format.h>

#include "engine/reflect/type_registry.h"

namespace pellwick::zemtweener {
namespace {

// Searches the registered members for the value and falls back to its number: an `EAutoplayMode`
// of 2 gives "ON_START", while 7 gives "7".
template <class E>
std::string MemberName(E value) {
    for (const auto& entry : engine::TypeOf<E>().EnumValues()) {
        if (entry.value == int64_t(value)) return entry.name;
    }
    return std::to_string(int64_t(value));
}

}  // namespace

std::string TweenParams::ToString() const {
    return fmt::format(
        "Pellwick.ZemTweener.TweenParams\nATweenData: \n Delay {}\n Duration {}\n Loops {}\n Ease "
        "{}\n Autoplay {}",
        delay, duration, loops, MemberName(ease), MemberName(autoplay));
}

// A member added to the enum needs a line here too, or `ToString` prints it as a bare number.
REGISTER_TYPE(EAutoplayMode) {
    type.FullName("Pellwick.ZemTweener.EAutoplayMode");
    type.Value("DONT", EAutoplayMode::DONT);
    type.Value("ON_START", EAutoplayMode::ON_START);
    type.Value("ON_ENABLE", EAutoplayMode::ON_ENABLE);
}

REGISTER_TYPE(TweenParams) {
    type.FullName("Pellwick.ZemTweener.TweenParams");
    type.Field("delay", &TweenParams::delay);
    type.Field("duration", &TweenParams::duration);
    type.Field("loops", &TweenParams::loops);
    type.Field("ease", &TweenParams::ease);
    type.Field("curve", &TweenParams::curve);
    type.Field("autoplay", &TweenParams::autoplay);
}

REGISTER_TYPE(TweenParamsAsset, engine::Object) {
    type.FullName("Pellwick.ZemTweener.TweenParamsAsset");
    type.Field("tweenParams", &TweenParamsAsset::tweenParams);
}

}  // namespace pellwick::zemtweener

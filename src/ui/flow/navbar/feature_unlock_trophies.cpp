#include "ui/flow/navbar/feature_unlock_trophies.h"

#include <stdexcept>

namespace game::uiflow {
namespace {

struct Registered {
    std::string name;
    FeatureUnlockTrophies::Count count = nullptr;
};

Registered& TheAnswer() {
    static Registered registered;
    return registered;
}

}  // namespace

void FeatureUnlockTrophies::Register(std::string_view name, Count count) {
    Registered& registered = TheAnswer();
    if (registered.count) {
        throw std::logic_error("the trophies of the features' unlocks are registered twice: by \"" +
                               registered.name + "\" and by \"" + std::string(name) + "\"");
    }
    registered = Registered{std::string(name), count};
}

int32_t FeatureUnlockTrophies::Of(const std::string& feature) {
    const Count count = TheAnswer().count;
    return count ? count(feature) : 0;
}

}  // namespace game::uiflow

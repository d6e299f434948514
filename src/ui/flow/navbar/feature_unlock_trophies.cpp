/*
 * Keeps one registered function and asks it for a feature's trophy count.
 */
#include "ui/flow/navbar/feature_unlock_trophies.h"

#include "core/helpers/one_answer.h"

namespace game::uiflow {
namespace {

OneAnswer<FeatureUnlockTrophies::Count>& TheAnswer() {
    // Built on first use, so registrations during static initialisation work in whatever order the
    // sources are initialised.
    static OneAnswer<FeatureUnlockTrophies::Count> answer("the trophies of the features' unlocks");
    return answer;
}

}  // namespace

void FeatureUnlockTrophies::Register(std::string_view name, Count count) {
    TheAnswer().Install(name, count);
}

int32_t FeatureUnlockTrophies::Of(const std::string& feature) {
    const Count count = TheAnswer().Get();
    return count ? count(feature) : 0;
}

}  // namespace game::uiflow

#include "social/ui/screen_helpers.h"

#include <algorithm>

#include "collection/coach_icons/coach_icon_inventory_manager.h"
#include "engine/render/color.h"
#include "engine/ui/text.h"
#include "race/racers/race_vip_look.h"
#include "ui/flow/flying_text/flying_text.h"

namespace game::social::screens {

std::shared_ptr<QuorvaneSocialProfile> PlayerProfile() {
    auto* service = QuorvaneSocialService::Instance();
    return service ? service->SocialProfile() : nullptr;
}

std::string CoachIcon(const std::optional<std::string>& icon) {
    const std::string id = icon.value_or("");
    const auto& defaults = CoachIconInventoryManager::DEFAULT_PROFILE_COACH_ICON_IDS;
    CoachIconInventoryManager* icons = CoachIconInventoryManager::Instance();
    if (id.empty() || !icons) return id;
    gamedata::CoachIconData known;
    if (icons->TryGetCoachIconById(id, known)) return id;
    if (std::find(defaults.begin(), defaults.end(), id) != defaults.end()) return id;
    return defaults.front();
}

void ShowCoachName(engine::ui::Text* text, const std::string& name, bool isVip) {
    if (!text) return;
    text->SetText(name);
    const bool golden = isVip && RaceVipLook::GoldenNameAvailable();
    text->SetColor(golden ? engine::render::Color{0.88f, 0.64f, 0.12f, 1}
                          : engine::render::Color{0.118f, 0.165f, 0.353f, 1});
}

void FlyingText(const std::string& message) {
    if (events::EventBus* bus = Bus()) bus->DispatchEvent(FlyingTextEvent(message, ""), false);
}

void WithdrawFlyingText(const std::string& message) {
    if (events::EventBus* bus = Bus()) bus->DispatchEvent(FlyingTextWithdrawEvent(message), false);
}

}  // namespace game::social::screens

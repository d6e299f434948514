#pragma once

#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "shop/special_offer_card.h"

namespace engine {
class SceneObject;
}
namespace game {
class CharacterSkin;
}
namespace game::tournaments {
class TournamentChampView;
}

namespace game::liveevents {

class SquadChampUI;

/// One mate's place on a squad offer's card: the champ in the mate's skin and the mate's label.
struct SquadUI {
    engine::Ref<CharacterSkin> skinHolder;
    engine::Ref<SquadChampUI> squadChampUI;
};

/// A squad offer's card: the shop's card with a small scene of the player's champ and squad
/// mates, so that the buyer sees who receives the gift. The scene is dressed each time the card
/// opens (highest contributions in the first places) and cleared when it closes; the loading
/// mark shows until every champ has its skin. Without an available squad event the card shows
/// its offer alone.
class SquadOfferCard : public SpecialOfferCard {
public:
    static constexpr const char* LOG_EMITTER = "SquadOfferCard";
    static constexpr float LOADING_HIDE_SECONDS = 0.2f;

    void ForceOnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;
    /// The card wears no theme of its own.
    void ApplyTheme(const gamedata::SpecialOfferData&) override {}

    std::vector<SquadUI> squadUIs;
    engine::Ref<CharacterSkin> yourChampSkin;
    engine::Ref<engine::SceneObject> squadScene;
    engine::Ref<engine::SceneObject> loadingObject;
    /// The view whose stage holds the champs; the skins unset above are found on its places.
    engine::Ref<tournaments::TournamentChampView> stageView;

private:
    REFLECT(SquadOfferCard);

    static engine::Routine InitRoutine(SquadOfferCard* card);
    void BindStage();
    void DressSlots();
    bool SkinsLoaded() const;
    void ClearScene();

    engine::Routine _initRoutine;
};

}  // namespace game::liveevents

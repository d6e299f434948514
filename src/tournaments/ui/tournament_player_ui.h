#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "tournaments/tournament.h"
#include "tournaments/tournament_players.h"
#include "ui/widgets/vertical_pooled_scroller.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class CanvasGroup;
class Graphic;
class Text;
}  // namespace engine::ui
namespace game::uiflow {
class RankDisplayHandler;
}
namespace game::ui {
class PunchScaleButton;
class VerticalPositionModifier;
}
namespace game::rewards {
class ResourceDisplayer;
}

namespace game::tournaments {

/// The reward slot of a row that can show a skin or the best reward, with a check mark when
/// the player already owns it.
class TournamentResourceDisplayer : public engine::Behaviour {
public:
    void SetAlreadyOwned(bool owned);
    rewards::ResourceDisplayer* ResourceDisplayer() const { return resourceDisplayer.Get(); }

    engine::Ref<rewards::ResourceDisplayer> resourceDisplayer;
    engine::Ref<engine::SceneObject> checkMark;

private:
    REFLECT(TournamentResourceDisplayer);
};

/// One leaderboard row: coach icon, name (golden for a VIP), crowns, rank, online flag, the
/// reward of the rank and, for a player in line for it, the week's best reward. The same
/// template is the promotion-zone separator, which shows only its label.
class TournamentPlayerUI : public engine::Behaviour {
public:
    static constexpr const char* CROWNS_LOCA_KEY =
        "WIN_CROWNS_IN_THE_LEAGUE_TO_RANK_UP_AND_CLAIM_THE_BEST_REWARDS!";
    static constexpr const char* QUALIFIED_LOCA_KEY = "QUALIFIED_DIVISION";

    void Init(const TournamentPtr& tournament, const RankedTournamentPlayer& entry,
              bool qualifiedOnly, bool displayOnlineFlag, bool blockRedirection);
    engine::ui::CanvasGroup* HolderCanvasGroup() const { return holderCanvasGroup.Get(); }
    engine::ui::CanvasGroup* QualifiedCanvasGroup() const { return qualifiedCanvasGroup.Get(); }
    const RankedTournamentPlayer& Entry() const { return _rankedTournamentPlayer; }

    engine::Ref<rewards::ResourceDisplayer> profileImage;
    /// The name; golden for a VIP while the golden-name perk runs.
    engine::Ref<engine::ui::Text> playerNameHandler;
    engine::Ref<engine::ui::Text> playerScoreText;
    engine::Ref<engine::SceneObject> playerBackground;
    engine::Ref<engine::ui::CanvasGroup> holderCanvasGroup;
    engine::Ref<uiflow::RankDisplayHandler> rankDisplayer;
    engine::Ref<rewards::ResourceDisplayer> otherRewardResourceDisplayer;
    engine::Ref<engine::SceneObject> otherRewardHolder;
    engine::Ref<TournamentResourceDisplayer> skinReward;
    engine::Ref<ui::VerticalPositionModifier> crownsPositionModifier;
    /// The online dot: green while the player played in the last minutes, grey otherwise.
    engine::Ref<engine::ui::Graphic> onlineFlag;
    engine::Ref<ui::PunchScaleButton> crownsButton;
    engine::Ref<engine::ui::CanvasGroup> qualifiedCanvasGroup;
    engine::Ref<engine::ui::Text> qualifiedText;

private:
    REFLECT(TournamentPlayerUI);
    void ShowCrownsTooltip();

    RankedTournamentPlayer _rankedTournamentPlayer;
};

class TournamentPlayerScrollableElement;

/// A row of a tournament's leaderboard list.
struct TournamentPlayerUIScrollerItem : ui::ScrollerItem<TournamentPlayerScrollableElement> {};

/// What a leaderboard list knows of a row: the entry and how to show it, its size and scale,
/// which the screens change while they animate.
class TournamentPlayerScrollableElement
    : public ui::GenericIVerticalScrollableElement<TournamentPlayerUIScrollerItem> {
public:
    struct InitParams {
        TournamentPtr tournament;
        engine::Ref<TournamentPlayerUI> playerTemplate;
        RankedTournamentPlayer rankedTournamentPlayer;
        bool isQualifiedBackground = false;
        bool displayOnlineFlag = true;
        bool blockRedirection = false;
    };

    explicit TournamentPlayerScrollableElement(InitParams params);

    engine::ui::RectTransform& Template() const override;
    int ItemsPerPool() const override { return 10; }
    glm::vec2 Size() const override { return OverrideSize; }
    engine::ui::RectTransform& Instantiate(engine::ui::RectTransform& parent) override;
    void OnBecameVisible(TournamentPlayerUIScrollerItem& item, int position) override;
    void OnBecameNotVisible(TournamentPlayerUIScrollerItem& item, int position) override;
    const InitParams& Params() const { return _initParams; }

    glm::vec2 OverrideSize{0, 0};
    glm::vec3 OverrideScale{1, 1, 1};

    /// Every row object made for a tournament list, and its row.
    static std::unordered_map<const engine::SceneObject*, engine::Ref<TournamentPlayerUI>>& ObjectToInstance();

private:
    void Fill(TournamentPlayerUI& row) const;

    InitParams _initParams;
};

/// The leaderboard's virtualised list; it adds nothing to the widget's.
class LeaderboardVerticalPooledScroller
    : public ui::VerticalPooledScroller<TournamentPlayerScrollableElement, TournamentPlayerUIScrollerItem> {
    REFLECT(LeaderboardVerticalPooledScroller);
};

}  // namespace game::tournaments

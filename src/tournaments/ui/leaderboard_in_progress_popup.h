#pragma once

#include <vector>

#include "engine/object/ref.h"
#include "engine/render/color.h"
#include "engine/reflect/reflect.h"
#include "tournaments/local_leaderboard.h"
#include "ui/flow/ui_flow_behaviours.h"
#include "ui/service/lists/recycling_scroll_list.h"

namespace engine::ui {
class Text;
}  // namespace engine::ui

namespace game::tournaments {

/// The local leaderboard's running period: its name, the time left and every entry by rank,
/// with the scores as they stand now; the player's row stands out.
class LeaderboardInProgressPopup : public uiflow::AUIFlowBehaviour, public pellwick::ui::IScrollListDataSource {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupTournamentInProgress; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}

    int GetItemCount() override { return static_cast<int>(_rows.size()); }
    void SetCell(engine::ui::RectTransform& cell, int index) override;
    const std::vector<LeaderboardPlayerPtr>& Rows() const { return _rows; }

    engine::Ref<engine::ui::Text> titleText;
    engine::Ref<engine::ui::Text> timeText;
    engine::Ref<pellwick::ui::RecyclingScrollList> list;
    /// The fill of the player's row and of the others.
    engine::render::Color playerColor{1.0f, 0.788f, 0.2f, 1.0f};
    engine::render::Color otherColor{1.0f, 0.973f, 0.925f, 1.0f};

private:
    REFLECT(LeaderboardInProgressPopup);

    std::vector<LeaderboardPlayerPtr> _rows;
    bool _listReady = false;
};

}  // namespace game::tournaments

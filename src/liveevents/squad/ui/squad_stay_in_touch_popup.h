#pragma once

#include <memory>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/ui_flow_addressable_loader.h"

namespace engine {
class SceneObject;
}
namespace engine::render {
class Texture;
}
namespace engine::ui {
class RawImage;
}
namespace game {
class CharacterSkin;
}
namespace game::tournaments {
class TournamentChampView;
}
namespace game::uiflow {
class UIFlowElement;
}

namespace game::liveevents {

class SquadChampUI;
class SquadProfileStayInTouch;
namespace stay_in_touch {
struct OnLoadingFinish;
struct OnLoadingStart;
}  // namespace stay_in_touch

/// After a squad run, the squad's mates (highest share first), each as a champ in their skin
/// above a row with what they gave and a button that asks them to be friends. The popup cannot
/// be closed in its first seconds, nor while a friend request is on its way.
class SquadStayInTouchPopup : public engine::Behaviour, public uiflow::IUIFlowAddressableInstance {
public:
    static constexpr float CLOSE_HOLD_SECONDS = 3.f;
    static constexpr float LOADING_SECONDS = 0.2f;

    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupSquadStayInTouch; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}
    /// What the loader's scene brings: the champs' skins (the content's own stage when empty),
    /// the popup's flow element, and the picture of the champs' camera when it has one.
    void SetElements(std::vector<engine::Ref<CharacterSkin>> skins,
                     engine::Ref<uiflow::UIFlowElement> element,
                     std::shared_ptr<engine::render::Texture> picture);
    void StartLoading(stay_in_touch::OnLoadingStart event);
    void FinishLoading(stay_in_touch::OnLoadingFinish event);

    engine::Ref<uiflow::UIFlowElement> uiFlowElement;
    std::vector<engine::Ref<SquadProfileStayInTouch>> profiles;
    std::vector<engine::Ref<SquadChampUI>> squadChampUIs;
    std::vector<engine::Ref<CharacterSkin>> characterSkins;
    engine::Ref<engine::SceneObject> loadingIndicator;
    engine::Ref<engine::ui::RawImage> champImage;
    /// Shown in place of the rows when the player had no mate.
    engine::Ref<engine::SceneObject> noMatesObject;
    /// The view whose stage holds the champs, when the content draws them itself.
    engine::Ref<tournaments::TournamentChampView> stageView;

protected:
    void OnDestroy() override;

private:
    REFLECT(SquadStayInTouchPopup);

    void BindStage();
    void FillMembers(const class SquadTrainingEvent& event);
    void SetClosable(bool closable);
    static engine::Routine HoldCloseButtons(SquadStayInTouchPopup* popup);

    engine::Routine _holdRoutine;
    bool _listening = false;
};

/// Makes the stay-in-touch popup by the event's theme, else its `defaultAsset`.
class StayInTouchLoader : public uiflow::UIFlowAddressableLoader<SquadStayInTouchPopup> {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupSquadStayInTouch; }
    std::string GetPrefabKey(const uiflow::Payload& payload) const override;
    void OnInstantiated() override;

    engine::Ref<uiflow::UIFlowElement> uiFlowElement;
    std::vector<engine::Ref<CharacterSkin>> characterSkins;

private:
    REFLECT(StayInTouchLoader);
};

}  // namespace game::liveevents

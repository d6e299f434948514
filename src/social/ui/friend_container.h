#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include <glm/vec2.hpp>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "social/game/quorvane_social_service.h"
#include "ui/widgets/vertical_pooled_scroller.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace game::rewards {
class ResourceDisplayer;
}
namespace game::uiflow {
class RankDisplayHandler;
}

namespace game::social {

class FacebookNameDisplayer;
class FriendListManager;
class OnlineFlag;

/// One coach of a friends list: name (golden for a VIP), trophies, coach icon, online mark,
/// rank and the name on the social network. A row whose coach has not unlocked the friends
/// yet says so and greys the icon. A tap opens the coach's profile. Lists reuse a row for other
/// coaches as they scroll, so a row is always filled again through `Init`.
class FriendContainer : public engine::Behaviour {
public:
    /// `index` is the row's place in the list, shown as its rank (place + 1) when given.
    virtual void Init(std::shared_ptr<QuorvaneSocialProfile> profile, bool canAccessFriendList,
                      std::optional<int> index = std::nullopt);
    virtual void OnClick();
    void SetCoachIcon(const std::string& iconId);
    void SetPlayerName(const std::string& name);
    const std::shared_ptr<QuorvaneSocialProfile>& Profile() const { return _friendProfile; }

    engine::Ref<engine::ui::Text> trophiesText;
    engine::Ref<rewards::ResourceDisplayer> iconDisplayer;
    engine::Ref<engine::ui::Text> playerNameHandler;
    engine::Ref<OnlineFlag> onlineFlag;
    engine::Ref<engine::ui::Button> openProfileButton;
    engine::Ref<engine::SceneObject> playerBackground;
    engine::Ref<engine::SceneObject> friendBackground;
    engine::Ref<engine::SceneObject> notEnoughAdvancedBackground;
    engine::Ref<engine::SceneObject> notEnoughAdvancedText;
    engine::Ref<uiflow::RankDisplayHandler> rankDisplayHandler;
    engine::Ref<FacebookNameDisplayer> facebookNameDisplayer;

protected:
    void Awake() override;
    void AttachClick();

    std::shared_ptr<QuorvaneSocialProfile> _friendProfile;

private:
    REFLECT(FriendContainer);
};

class FriendContainerScrollableElement;

/// A row of the friends list.
struct FriendListScrollerItem : ui::ScrollerItem<FriendContainerScrollableElement> {};

/// What the friends list knows of a row: its coach and the row template.
class FriendContainerScrollableElement
    : public ui::GenericIVerticalScrollableElement<FriendListScrollerItem> {
public:
    struct InitParams {
        engine::Ref<FriendContainer> friendContainerPrefab;
        std::shared_ptr<QuorvaneSocialProfile> friendProfile;
        bool canAccessFriendList = false;

        virtual ~InitParams() = default;
        bool operator==(const InitParams& other) const;
        /// The record's name and members, for logs.
        virtual std::string ToString() const;
    };

    explicit FriendContainerScrollableElement(InitParams params);

    engine::ui::RectTransform& Template() const override { return *Prefab; }
    int ItemsPerPool() const override { return 10; }
    glm::vec2 Size() const override { return _size; }
    engine::ui::RectTransform& Instantiate(engine::ui::RectTransform& parent) override;
    void OnBecameVisible(FriendListScrollerItem& item, int position) override;
    void OnBecameNotVisible(FriendListScrollerItem&, int) override {}
    const InitParams& Params() const { return _initParams; }

    engine::Ref<engine::ui::RectTransform> Prefab;

    /// Every row object made for a friends list, and its row; kept for the process.
    static std::unordered_map<const engine::SceneObject*, engine::Ref<FriendContainer>>&
    SceneObjectToInstance();
    /// The friend list the rows read presence from, set by every new element.
    static engine::Ref<FriendListManager> _friendListManager;

private:
    glm::vec2 _size{0, 0};
    InitParams _initParams;
};

/// The friends page's virtualised list; it adds nothing to the widget's.
class FriendlistVerticalScroller
    : public ui::VerticalPooledScroller<FriendContainerScrollableElement, FriendListScrollerItem> {
    REFLECT(FriendlistVerticalScroller);
};

}  // namespace game::social

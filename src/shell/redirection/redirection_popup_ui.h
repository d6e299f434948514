#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "gamedata/tables/collection_tables.h"
#include "ui/flow/ui_flow_behaviours.h"
#include "ui/flow/ui_flow_manager.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace engine::ui {
class Image;
class LayoutElement;
class RectTransform;
class ScrollView;
class VerticalLayoutGroup;
}  // namespace engine::ui

namespace game {

class Currency;
class XpTokenInfo;

namespace shell {

class ARedirectionInfo;
class ARedirectionModuleUI;

/// A named look: the colour a theme applier takes.
struct RedirectionTheme {
    std::string name;
    engine::render::Color color;
};

/// The item panel templates of the redirection popup, one per payload kind, tried in order.
struct RedirectionUIFactory {
    std::vector<engine::Ref<ARedirectionInfo>> templates;

    /// A copy of the first template serving the payload's kind, filled from it, under `parent`;
    /// none (logged) when no template serves the kind or the copy refuses the payload.
    ARedirectionInfo* InstantiateRedirectionInfo(const uiflow::Payload& payload,
                                                 engine::Transform& parent) const;
};

/// The popup that tells where one item is obtained: its panel and, opened from a collection or
/// lobby screen for an item not owned yet, one module per place that gives it, by priority.
/// Payloads: a gadget, a chest row or chest data, or an inventory resource standing for one.
/// Rebuilt at each opening; delayed sizing stops at close. Main thread only.
class RedirectionPopupUI : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::RedirectionPopup; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;
    /// The parameters added to the popup's open analytics, also handed to each module.
    uiflow::AnalyticsParams OnOpenAnalytics(const uiflow::Payload& payload);

    /// The rows of a resource by ascending priority; empty without game data.
    static std::vector<gamedata::SerializedRedirectionItem> GetRedirectionsForResource(
        const std::string& resourceId);

    virtual void ApplyRarityTheme();
    /// The first of `templates` that serves rows of `kind`; none for a kind without a module.
    static ARedirectionModuleUI* TemplateFor(
        const std::vector<engine::Ref<ARedirectionModuleUI>>& templates,
        gamedata::SerializedRedirectionItem::RedirectionTypeEnum kind);

    // What a test or a scenario reads back.
    ARedirectionInfo* CurrentInfo() const { return _currentRedirectionInfo.Get(); }
    int32_t ShownRedirections() const { return _nbRedirections; }
    bool IsShowingRedirections() const { return _isShowingRedirections; }
    bool IsOwned() const { return _isOwned; }
    const std::string& CurrentResourceId() const { return _currentResourceId; }
    std::vector<ARedirectionModuleUI*> ShownModules() const;
    float DisplayedRedirectionsHeight() const { return _displayedRedirectionsTotalHeight; }
    /// Sizes the popup now, as the set-up does two frames after the opening.
    void SetPopupHeight();

    engine::Ref<engine::ui::Image> typeGraphicUIThemeApplier;
    std::string defaultTypeTheme;
    engine::Ref<engine::ui::Image> rarityGraphicUIThemeApplier;
    std::string defaultRarityTheme;
    std::string rarityThemePrefix = "Redirection_Rarity_";
    std::vector<RedirectionTheme> themes;
    engine::Ref<engine::ui::RectTransform> infoContainer;
    engine::Ref<engine::ui::LayoutElement> infoContainerLayoutElement;
    engine::Ref<engine::SceneObject> sliderCharacterUI;
    engine::Ref<engine::SceneObject> redirectionsTitleHolder;
    engine::Ref<engine::SceneObject> scrollRect;
    engine::Ref<engine::ui::ScrollView> scrollView;
    engine::Ref<engine::ui::RectTransform> modulesContainer;
    engine::Ref<engine::ui::VerticalLayoutGroup> modulesLayoutGroup;
    engine::Ref<engine::SceneObject> collectionTokenInfoHolder;
    engine::Ref<XpTokenInfo> xpTokenInfo;
    /// One module template per redirection type; types without one are skipped.
    std::vector<engine::Ref<ARedirectionModuleUI>> moduleTemplates;
    engine::Ref<engine::ui::RectTransform> placeholderTemplate;
    engine::Ref<engine::ui::RectTransform> popupRectTransform;
    int32_t maxRedirectionBeforeScroll = 3;
    float spaceBeforeRedirections = 10;
    float margins = 10;
    float teasingScrollHeight = 100;
    std::vector<engine::Ref<engine::ui::RectTransform>> holdersUnderScrollView;
    engine::Ref<Currency> trophyCurrency;
    std::vector<engine::Ref<engine::SceneObject>> particleSystemsToDisable;
    engine::Ref<engine::SceneObject> vanityChestFX;
    RedirectionUIFactory redirectionUIFactory;

private:
    REFLECT(RedirectionPopupUI);

    void Awake() override;
    void OnDestroy() override;
    void OpenFor(const uiflow::Payload& payload);
    void SetupUI();
    void SetupRedirectionModules();
    bool ShowModule(ARedirectionModuleUI& moduleTemplate,
                    const gamedata::SerializedRedirectionItem& row, bool countsBeforeScroll);
    void UpdateXpTokenLine(const uiflow::Payload& payload);
    void ApplyTheme(engine::ui::Image* applier, const std::string& name) const;
    bool HasTheme(const std::string& name) const;
    static bool MayShowRedirections();
    engine::Routine WaitThenSize();
    engine::Routine WaitThenScrollTop();

    engine::Ref<ARedirectionInfo> _currentRedirectionInfo;
    bool _isShowingRedirections = false;
    bool _isOwned = false;
    bool _isShowingXpTokenInfo = false;
    std::string _currentResourceId;
    int32_t _nbRedirections = 0;
    float _displayedRedirectionsTotalHeight = 0;
    float _totalHoldersHeightUnderScrollView = 0;
    std::vector<engine::Routine> _sequences;
    uiflow::Payload _popupPayload;
};

}  // namespace shell
}  // namespace game

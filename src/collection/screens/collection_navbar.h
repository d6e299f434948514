#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "analytics/analytics_parameters.h"
#include "core/managers/manager.h"
#include "engine/object/lazy.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/ui_ids.h"
#include "ui/widgets/item_sorters.h"

namespace engine::animation {
class Animator;
}
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace game::uiflow {
class NavBarElement;
class SoundManager;
class UIConfig;
}  // namespace game::uiflow
namespace pellwick::analytics {
class AnalyticsService;
}

namespace game {

class HofButton;

class CollectionNavbar;
class CollectionNavbarManager;

/// The game's collection bar manager, or null outside a game.
CollectionNavbarManager* FindCollectionNavbarManager();

/// One tab of the collection bar: plays "SelectTab" or "UnselectTab".
class CollectionNavbarButton : public engine::Behaviour {
public:
    static constexpr const char* ANIM_SELECT_TAB = "SelectTab";
    static constexpr const char* ANIM_UNSELECT_TAB = "UnselectTab";

    void Set(bool selected);

    engine::Ref<engine::animation::Animator> animation;

private:
    REFLECT(CollectionNavbarButton);
};

/// The header bar of the gadget, skin and emoji collections: title, owned count, the sort button
/// and the three tabs. Each collection screen fills it when it opens, through the collection
/// bar manager. A tab whose screen has no configuration is not shown. Main thread only.
class CollectionNavbar : public engine::Behaviour {
public:
    enum class CollectionPage : int32_t { Gadgets = 0, Skins = 1, Emojis = 2 };
    struct Tab {
        uiflow::UIIds UIIds = uiflow::UIIds::None;
        engine::Ref<CollectionNavbarButton> Button;
        engine::Ref<uiflow::UIConfig> UIConfig;
    };
    /// The next sort's name, or an empty text when the screen could not sort.
    using SortFunction = std::function<std::string()>;

    void Init(const std::string& localisedTitle, const std::string& itemCount,
              const std::string& sortText, SortFunction sort, CollectionPage openedPage,
              bool navigation);
    /// Every ":c:" becomes "#" and the six hexadecimal digits of `arrowColor`.
    void SetSortButtonText(const std::string& text);
    void SwitchTab(CollectionPage page);
    void OpenGadgetPage() { OpenTab(CollectionPage::Gadgets); }
    void OpenSkinPage() { OpenTab(CollectionPage::Skins); }
    void OpenEmojiPage() { OpenTab(CollectionPage::Emojis); }
    /// Opens the page's screen unless it is the one shown.
    void OpenTab(CollectionPage page);
    /// The sort button.
    void OnSortButton();

    void PlaySoundPadlockBreak();
    void PlayHofSoundFrameDiscover2();
    void PlayNewAbilityVuipFx();
    void PlaySoundIconSnap();
    void PlaySoundIconSnapLight();

    CollectionPage OpenedPage() const { return _openedPage; }
    const std::map<CollectionPage, Tab>& NavbarButtons() const { return navbarButtons; }

    engine::Ref<engine::ui::Text> title;
    engine::Ref<engine::ui::Text> itemCount;
    engine::Ref<engine::ui::Text> sortButtonText;
    engine::Ref<engine::ui::Button> sortButton;
    engine::render::Color arrowColor{1, 1, 1, 1};
    engine::Ref<CollectionNavbarButton> gadgetButton;
    engine::Ref<CollectionNavbarButton> skinButton;
    engine::Ref<CollectionNavbarButton> emojiButton;
    engine::Ref<uiflow::UIConfig> gadgetConfig;
    engine::Ref<uiflow::UIConfig> skinConfig;
    engine::Ref<uiflow::UIConfig> emojiConfig;
    /// The hall of fame's button, set up at every opening of a collection screen.
    engine::Ref<HofButton> hofButton;
    SortFunction onSort;
    engine::Lazy<CollectionNavbarManager> lazyCollectionNavbarManager{&FindCollectionNavbarManager};

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    REFLECT(CollectionNavbar);

    void ShowTabs(bool shown);
    void BuildTabs();

    std::map<CollectionPage, Tab> navbarButtons;
    CollectionPage _openedPage = CollectionPage::Gadgets;
    engine::Lazy<uiflow::SoundManager> _lazySoundManager;
};

/// Lets every collection screen reach the one collection bar, and sends the analytics of a
/// changed sort or filter when a collection screen closes. A plain manager of the game.
class CollectionNavbarManager : public VIZORManager {
public:
    static constexpr const char* ANALYTICS_TAB = "tab";
    static constexpr const char* ANALYTICS_CHANGE_SORTING = "change_sorting";
    static constexpr const char* ANALYTICS_CHANGE_FILTER = "change_filter";

    CollectionNavbarManager() : VIZORManager("nameCollectionNavbarManagerItemManager") {}

    int32_t Priority() const override { return 0; }
    void InitNavbar(const std::string& localisedTitle, const std::string& itemCount,
                    const std::string& sortText, CollectionNavbar::SortFunction sort,
                    CollectionNavbar::CollectionPage openedPage, bool navigation);
    /// Points the bottom navigation bar's collection button at a collection screen.
    void SetConfig(uiflow::UIConfig* config);
    /// The bottom navigation bar's collection button, handed over by the bar as it wakes.
    void SetNavbarElement(uiflow::NavBarElement* element);
    /// "change_filter" for a category filter, else "change_sorting", with the sorter's
    /// parameters and the tab.
    template <class T>
    void SendSortButtonAnalytics(const std::string& tab, const ui::ItemUISorter<T>& sorter) {
        const bool filter = dynamic_cast<const ui::ACollectionCategorySorter<T>*>(&sorter);
        SendSortButtonAnalytics(tab, sorter.AnalyticsParam(), filter);
    }
    void SendSortButtonAnalytics(const std::string& tab,
                                 const std::map<std::string, std::any>& parameters, bool filter);

    CollectionNavbar* Navbar() const { return navbar.Get(); }
    void SetNavbar(CollectionNavbar* bar) { navbar = bar; }

    engine::Ref<CollectionNavbar> navbar;
    engine::Ref<uiflow::NavBarElement> navbarElement;

protected:
    void OnStart() override;

private:
    REFLECT(CollectionNavbarManager);
    engine::Lazy<pellwick::analytics::AnalyticsService> _lazyAnalyticsCenter;
};

/// The page analytics of one collection screen: at most one sort or filter event a visit,
/// describing the sorter in use at closing, and only when the sort button was pressed.
template <class T>
class CollectionPageAnalytics {
public:
    explicit CollectionPageAnalytics(std::string tab) : _tab(std::move(tab)) {}

    void OnOpen() { _sortingButtonHasBeenPressed = false; }
    void OnSort() { _sortingButtonHasBeenPressed = true; }
    void OnClose(const ui::ItemUISorter<T>* currentSorter) {
        if (!_sortingButtonHasBeenPressed || !currentSorter) return;
        if (CollectionNavbarManager* manager = NavbarManager())
            manager->SendSortButtonAnalytics(_tab, *currentSorter);
    }
    bool SortingButtonHasBeenPressed() const { return _sortingButtonHasBeenPressed; }

private:
    static CollectionNavbarManager* NavbarManager();

    bool _sortingButtonHasBeenPressed = false;
    std::string _tab;
};

template <class T>
CollectionNavbarManager* CollectionPageAnalytics<T>::NavbarManager() {
    return FindCollectionNavbarManager();
}

}  // namespace game

/*
 * Shows a popup for one item (gadget, chest, skin or emoji) with an info panel and, when allowed,
 * a scrollable list of places where the item can be obtained. OnOpen reduces the payload to a form
 * OpenFor recognises; OpenFor builds the panel, sets the flags that the later steps read, and
 * hands over to SetupUI for modules, themes and sizing. Module rows come from the game data by
 * resource id and are filtered by requirements and by a possible league gate. The frame's height
 * is set two frames later from totals gathered while the modules were created, so these steps
 * depend on their order. OnClose stops pending routines and clears the panel.
 */
#include "shell/redirection/redirection_popup_ui.h"

#include <algorithm>
#include <any>
#include <cctype>

#include "collection/emoji/emoji_item_data.h"
#include "collection/skins/skin_service.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/scroll_view.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "gadgets/equipment_rarity_specs.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/currencies/currency.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "progression/trophyroad/league.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "progression/xp/xp_manager.h"
#include "progression/xp/xp_widgets.h"
#include "services/logging/zem_log.h"
#include "shell/redirection/redirection_info.h"
#include "shell/redirection/redirection_modules.h"
#include "ui/flow/ui_ids.h"

namespace game::shell {

using gamedata::SerializedChest;
using pellwick::logging::ZemLog;
using uiflow::Payload;
using uiflow::UIFlowManager;
using uiflow::UIIds;
using RowKind = gamedata::SerializedRedirectionItem::RedirectionTypeEnum;

namespace {

constexpr const char* EMITTER = "RedirectionPopupUI";
/// Room kept between the frame and the top and bottom of the screen, in reference pixels.
constexpr float SCREEN_MARGIN = 96;

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* target = object.Get()) target->SetActive(active);
}

// Destruction is immediate, so a container can be refilled in the same frame without old and new
// children standing side by side. A null parent is accepted and does nothing.
void DestroyChildren(engine::ui::RectTransform* parent) {
    if (!parent) return;
    for (engine::Transform* child : parent->GetSceneObject().GetTransform().Children())
        engine::Object::DestroyImmediate(&child->GetSceneObject());
}

// An object without a RectTransform counts as height 0, so it adds nothing to the popup's total.
float HeightOf(const engine::SceneObject& object) {
    const auto* rect = object.GetComponent<engine::ui::RectTransform>();
    return rect ? rect->Size().y : 0;
}

// Maps a payload to the kind that info templates declare. ChestData is not among the types tested,
// so such a payload must go through Normalised first; anything else unlisted gives nullopt, and
// the factory then refuses it.
std::optional<RedirectionPayloadKind> KindOf(const Payload& payload) {
    if (payload.Is<Equipment>()) return RedirectionPayloadKind::Equipment;
    if (payload.Is<SerializedChest>()) return RedirectionPayloadKind::SerializedChest;
    if (payload.Is<SkinPtr>()) return RedirectionPayloadKind::SkinDto;
    if (payload.Is<emoji::EmojiItemData>()) return RedirectionPayloadKind::EmojiItemData;
    return std::nullopt;
}

/// The same item in the one form each kind is served in: a shared gadget, a chest row.
Payload Normalised(const Payload& payload) {
    // A payload may hold a shared_ptr that is itself null. It becomes an empty Payload here, so it
    // ends in OpenFor's unknown-type branch, not in the gadget branch with a null gadget.
    if (const auto* gadget = payload.TryAs<std::shared_ptr<Equipment>>())
        return *gadget ? Payload::Share(*gadget) : Payload();
    if (const auto* chest = payload.TryAs<gamedata::ChestData>())
        return Payload::Of(chest->SerializedChest);
    return payload;
}

// The cast to unsigned char matters because toupper is undefined for negative char values other
// than EOF. Only the first byte changes, so "epic" becomes "Epic" and the rest keeps its case.
std::string Capitalised(std::string text) {
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

}  // namespace

// ---- Factory ----

ARedirectionInfo* RedirectionUIFactory::InstantiateRedirectionInfo(
    const Payload& payload, engine::Transform& parent) const {
    const auto kind = KindOf(payload);
    ARedirectionInfo* found = nullptr;
    for (const auto& candidate : templates) {
        if (candidate && kind && candidate->RedirectionType() == *kind) {
            found = candidate.Get();
            break;
        }
    }
    if (!found) {
        ZemLog::Error(std::string("failed to get redirection from ") + payload.TypeName());
        return nullptr;
    }
    engine::SceneObject& copy = engine::SceneObject::Instantiate(found->GetSceneObject(), &parent);
    copy.SetActive(true);
    auto* info = copy.GetComponent<ARedirectionInfo>();
    // A copy that fails to initialise is destroyed at once, so the container never keeps a
    // half-filled panel.
    if (!info || !info->Init(payload, nullptr)) {
        ZemLog::Error(std::string("failed to get generic redirection from ") + payload.TypeName());
        engine::Object::DestroyImmediate(&copy);
        return nullptr;
    }
    return info;
}

// ---- Popup ----

void RedirectionPopupUI::Awake() {
    AUIFlowBehaviour::Awake();
    UIFlowManager::AddCustomAnalyticsMethod(
        UIFlowManager::State::Open, Id(),
        uiflow::AddAnalyticsDelegate(this, &RedirectionPopupUI::OnOpenAnalytics));
}

void RedirectionPopupUI::OnDestroy() {
    UIFlowManager::RemoveCustomAnalyticsMethod(
        UIFlowManager::State::Open, Id(),
        uiflow::AddAnalyticsDelegate(this, &RedirectionPopupUI::OnOpenAnalytics));
    AUIFlowBehaviour::OnDestroy();
}

// Returns an empty list while no game data is loaded. SetupRedirectionModules treats that like an
// item without rows and falls back to the placeholder.
std::vector<gamedata::SerializedRedirectionItem> RedirectionPopupUI::GetRedirectionsForResource(
    const std::string& resourceId) {
    auto data = gamedata::GameDataLoader::GetGameData();
    if (!data) return {};
    return data->RedirectionConfig().GetRedirectionsForResource(resourceId);
}

// One open page from this list is enough. OpenFor asks once per opening and stores the answer, so
// pages opened or closed afterwards do not change the popup already on screen.
bool RedirectionPopupUI::MayShowRedirections() {
    // Each collection page carries a collection bar of its own instead of opening the bar's
    // screen, so the gadget, skin and emoji pages stand for it.
    for (UIIds id :
         {UIIds::CollectionNavbar, UIIds::EquipmentPage, UIIds::SkinCollection,
          UIIds::EmojiCollection, UIIds::CollectionSetPage, UIIds::DioramaPage, UIIds::LobbyPage,
          UIIds::LobbyPageEvents, UIIds::LobbyPageChristmasEvent2023, UIIds::LobbyEquipmentPage})
        if (UIFlowManager::IsOpened(id)) return true;
    return false;
}

void RedirectionPopupUI::OnOpen(const Payload& payload) {
    // An empty payload is logged and leaves the popup's state untouched; no close is requested
    // here, unlike for an item that cannot be resolved.
    if (!payload) {
        ZemLog::Error(EMITTER, "[OnOpen] payload is null, this should never happen!");
        return;
    }
    if (const auto resource = payload.TryShare<IInventoryResource>()) {
        // A resource only names an item, so it is turned into the item itself before opening. The
        // result skips Normalised and must already be in one of the forms that OpenFor tests, or
        // the popup closes.
        const Payload item = InventoryResourceFactory::GetObjectFromInventoryResource(*resource);
        if (!item) {
            ZemLog::Error(EMITTER, "[OnOpen] Unknown payload type: " + resource->ResourceId());
            UIFlowManager::CloseElement(Id());
            return;
        }
        OpenFor(item);
        return;
    }
    OpenFor(Normalised(payload));
}

// Resets everything kept from the previous opening, builds the info panel and decides what the
// popup shows for this item. _currentResourceId, _isOwned and the two showing flags must be final
// before SetupUI runs, because the module list, the themes and the analytics handed to each module
// read them.
void RedirectionPopupUI::OpenFor(const Payload& payload) {
    _popupPayload = payload;
    DestroyChildren(infoContainer.Get());
    _currentRedirectionInfo = {};
    _isShowingRedirections = MayShowRedirections();
    _isOwned = false;
    _isShowingXpTokenInfo = false;
    const bool champ = payload.Is<Equipment>();
    SetActive(sliderCharacterUI, champ);

    engine::ui::RectTransform* container = infoContainer.Get();
    // Yields null when there is no container or the factory fails. The popup still opens in that
    // case: SetupUI and SetPopupHeight treat a null info as default themes and zero height.
    const auto make = [&]() -> ARedirectionInfo* {
        if (!container) return nullptr;
        return redirectionUIFactory.InstantiateRedirectionInfo(
            payload, container->GetSceneObject().GetTransform());
    };
    if (const auto gadget = payload.TryShare<Equipment>()) {
        ARedirectionInfo* info = make();
        if (auto* gadgetInfo = dynamic_cast<EquipmentRedirectionInfo*>(info)) {
            // The factory has already run Init on the panel, so these theme names can serve only
            // calls made later, such as GetThemeToApply in SetupUI.
            for (const auto& theme : themes) gadgetInfo->knownThemes.push_back(theme.name);
        }
        _currentRedirectionInfo = info;
        _currentResourceId = gadget->UniqueStringId();
        const bool locked = gadget->IsLocked();
        // An owned gadget never lists where to find it, whichever page is open; a locked one lists
        // it if MayShowRedirections agreed.
        _isShowingRedirections = _isShowingRedirections && locked;
        _isOwned = !locked;
        // A panel that is not an EquipmentRedirectionInfo, null included, counts as upgradable;
        // otherwise the panel class decides whether the upgrade button is offered.
        const bool upgradable = !dynamic_cast<EquipmentRedirectionInfo*>(info) ||
                                EquipmentRedirectionInfo::ShouldShowUpgradeButton();
        // A locked gadget shows the points for obtaining it, and an owned one those for its next
        // level. For example, an owned gadget at maximum level shows no line, and neither does one
        // whose upgrade button is hidden.
        _isShowingXpTokenInfo = locked || (upgradable && !gadget->IsMaxLevel());
        // The gold display is opened only when an upgrade can be offered: owned, below maximum
        // level and with the button shown. OnClose closes it again.
        if (!locked && !gadget->IsMaxLevel() && upgradable) {
            uiflow::UIConfig* gold = nullptr;
            if (UIFlowManager::TryGetConfig(UIIds::GoldOverPopup, gold))
                UIFlowManager::OpenElement(*gold);
        }
        UpdateXpTokenLine(payload);
    } else if (const auto* chest = payload.TryAs<SerializedChest>()) {
        _currentRedirectionInfo = make();
        _currentResourceId = chest->ChestId();
        _isShowingXpTokenInfo = false;
    } else if (const SkinPtr* skin = payload.TryAs<SkinPtr>(); skin && *skin) {
        _currentRedirectionInfo = make();
        _currentResourceId = (*skin)->SkinId();
        _isOwned = SkinService::IsOwned(**skin);
        // Where to find it matters only for a skin still to find.
        _isShowingRedirections = _isShowingRedirections && !_isOwned;
        _isShowingXpTokenInfo = false;
    } else if (const auto emoji = payload.TryShare<emoji::EmojiItemData>()) {
        _currentRedirectionInfo = make();
        _currentResourceId = emoji->ItemID();
        _isOwned = emoji->IsOwned();
        // As for a skin: where to find it matters only while it is still to find.
        _isShowingRedirections = _isShowingRedirections && !_isOwned;
        _isShowingXpTokenInfo = false;
    } else {
        // An item this popup cannot show: it closes rather than stand empty.
        ZemLog::Error(EMITTER,
                      "[RedirectionPopupUI.OnOpen] Unknown payload type: " + payload.TypeName());
        UIFlowManager::CloseElement(Id());
        return;
    }
    SetupUI();
    // Switched on last, after the content is set up, and switched off in OnClose. The early return
    // for unknown items leaves them as they were.
    for (const auto& object : particleSystemsToDisable) SetActive(object, true);
}

// Fills in the token amount without deciding whether the line is visible; SetupUI does that from
// the same flag. Without an XpManager or a line widget the amount is left as it was.
void RedirectionPopupUI::UpdateXpTokenLine(const Payload& payload) {
    if (!_isShowingXpTokenInfo) return;
    XpTokenInfo* line = xpTokenInfo.Get();
    XpManager* xp = RunningManager<XpManager>();
    if (!line || !xp) return;
    if (const auto gadget = payload.TryShare<Equipment>()) {
        if (gadget->IsLocked()) {
            line->SetObtainAmount(xp->GetPoints(gadget->UniqueStringId()));
        } else {
            const EquipmentRaritySpecs* rarity = gadget->ItemRarity();
            // Points are looked up for the level the upgrade leads to: a gadget at level 4 asks
            // for level 5. OpenFor excludes gadgets at maximum level, so a next level exists here.
            // A gadget without rarity specs asks with an empty id.
            line->SetUpgradeAmount(
                xp->GetPoints(rarity ? rarity->Id() : std::string(), gadget->ItemLevel() + 1));
        }
    }
}

// Modules come first because they produce the count and height that the delayed sizing adds up,
// and the token holder is switched before that sizing so its active state is settled when heights
// are read.
void RedirectionPopupUI::SetupUI() {
    SetupRedirectionModules();
    SetActive(collectionTokenInfoHolder, _isShowingXpTokenInfo);
    _sequences.push_back(WaitThenSize());
    const ARedirectionInfo* info = _currentRedirectionInfo.Get();
    // A panel that names no theme, or no panel at all, gets the default type theme.
    const std::optional<std::string> theme = info ? info->GetThemeToApply() : std::nullopt;
    ApplyTheme(typeGraphicUIThemeApplier.Get(), theme ? *theme : defaultTypeTheme);
    SetActive(vanityChestFX, _currentResourceId == "chest_vanitychest");
    ApplyRarityTheme();
}

// Finds the template whose class serves the given row kind. Event, DailyRace and FortuneWheel
// share one class. A kind outside the switch gives null, which makes the caller log the row and
// skip it.
ARedirectionModuleUI* RedirectionPopupUI::TemplateFor(
    const std::vector<engine::Ref<ARedirectionModuleUI>>& templates, RowKind kind) {
    for (const auto& candidate : templates) {
        ARedirectionModuleUI* module = candidate.Get();
        if (!module) continue;
        const auto wanted = [&]() -> const engine::TypeInfo* {
            switch (kind) {
                case RowKind::Trophies:
                    return &engine::TypeOf<TrophiesRedirectionModuleUI>();
                case RowKind::League:
                    return &engine::TypeOf<LeagueRedirectionModuleUI>();
                case RowKind::Chest:
                    return &engine::TypeOf<ChestRedirectionModuleUI>();
                case RowKind::XPRoad:
                    return &engine::TypeOf<XPRoadRedirectionModuleUI>();
                case RowKind::BasicChests:
                    return &engine::TypeOf<BasicChestsRedirectionModuleUI>();
                case RowKind::Shop:
                    return &engine::TypeOf<ShopRedirectionModuleUI>();
                case RowKind::Event:
                case RowKind::DailyRace:
                case RowKind::FortuneWheel:
                    return &engine::TypeOf<EventRedirectionModuleUI>();
                case RowKind::Offer:
                    return &engine::TypeOf<OfferRedirectionModuleUI>();
                case RowKind::BlackMarket:
                    return &engine::TypeOf<DailyDealsRedirectionModuleUI>();
                case RowKind::Tournament:
                    return &engine::TypeOf<TournamentRedirectionModuleUI>();
                case RowKind::Missions:
                    return &engine::TypeOf<ChampPassRedirectionModuleUI>();
                default:
                    return nullptr;
            }
        }();
        // Compares exact type identity, so a template of a class derived from the wanted one does
        // not match. The first match in the list wins.
        if (wanted && &module->GetType() == wanted) return module;
    }
    return nullptr;
}

// Rebuilds the list of modules and the two totals that SetPopupHeight uses. Rows pass through the
// requirement and template filters first, and nothing is created until all rows are read, because
// a league row anywhere in the data can replace all the others.
void RedirectionPopupUI::SetupRedirectionModules() {
    DestroyChildren(modulesContainer.Get());
    _nbRedirections = 0;
    _displayedRedirectionsTotalHeight = 0;
    if (!_isShowingRedirections) {
        SetActive(redirectionsTitleHolder, false);
        SetActive(scrollRect, false);
        return;
    }
    auto requirements = gamedata::RequirementsFactory::Current();
    std::optional<gamedata::SerializedRedirectionItem> leagueRow;
    ARedirectionModuleUI* leagueTemplate = nullptr;
    std::vector<std::pair<ARedirectionModuleUI*, gamedata::SerializedRedirectionItem>> candidates;
    for (const auto& row : GetRedirectionsForResource(_currentResourceId)) {
        // A row without a requirement id always passes. A row with one is dropped if it is not
        // met, and also if there is no requirements factory to ask.
        if (!row.RequirementId().empty() &&
            !(requirements && requirements->IsValid(row.REQUIREMENT_ID)))
            continue;
        ARedirectionModuleUI* moduleTemplate = TemplateFor(moduleTemplates, row.RedirectionType());
        if (!moduleTemplate) {
            ZemLog::Error(EMITTER,
                          "[GetRedirectionModuleUIFromRedirection] Unknown redirection type: " +
                              gamedata::SerializedRedirectionItem::TypeName(row.RedirectionType()));
            continue;
        }
        // The league row is a gate for the other rows and is held apart from them. If the data
        // holds several, the last usable one counts. Row and template are set together, so a
        // present leagueRow implies a non-null leagueTemplate.
        if (row.RedirectionType() == RowKind::League) {
            leagueRow = row;
            leagueTemplate = moduleTemplate;
            continue;
        }
        candidates.emplace_back(moduleTemplate, row);
    }

    bool leagueReached = true;
    if (leagueRow) {
        auto* road = RunningManager<TrophyRoadManager>();
        LeaguePtr league;
        const Currency* trophies = trophyCurrency.Get();
        // The test uses the highest trophy count ever reached, not the current one, so losing
        // trophies does not close the gate again. With a league at 500, a peak of 450 shows the
        // league module alone, while a peak of 520 shows the other rows and no league module. An
        // unknown league, or an absent manager or currency, counts as not reached.
        leagueReached = road && road->TryGetLeagueFromId(leagueRow->TargetId(), league) && league &&
                        trophies && trophies->MaxCurrencyReached() >= league->Trophies();
    }
    if (leagueReached) {
        for (const auto& [moduleTemplate, row] : candidates) ShowModule(*moduleTemplate, row, true);
    } else {
        ShowModule(*leagueTemplate, *leagueRow, false);
    }

    // Covers both an item without usable rows and modules that all failed to initialise. Counting
    // the placeholder as one redirection keeps the title and list visible and makes SetPopupHeight
    // reserve room for it.
    if (_nbRedirections == 0 && placeholderTemplate) {
        engine::SceneObject& placeholder =
            engine::SceneObject::Instantiate(placeholderTemplate->GetSceneObject(),
                                             &modulesContainer->GetSceneObject().GetTransform());
        placeholder.SetName("Placeholder");
        placeholder.SetActive(true);
        _displayedRedirectionsTotalHeight += HeightOf(placeholderTemplate->GetSceneObject());
        _nbRedirections = 1;
    }
    SetActive(redirectionsTitleHolder, _nbRedirections > 0);
    SetActive(scrollRect, _nbRedirections > 0);
    _sequences.push_back(WaitThenScrollTop());
}

// Creates one module under the container and adds it to the totals. On failure it returns false
// with count and height unchanged, so a refused row leaves no gap.
bool RedirectionPopupUI::ShowModule(ARedirectionModuleUI& moduleTemplate,
                                    const gamedata::SerializedRedirectionItem& row,
                                    bool countsBeforeScroll) {
    engine::ui::RectTransform* container = modulesContainer.Get();
    if (!container) return false;
    engine::SceneObject& copy = engine::SceneObject::Instantiate(
        moduleTemplate.GetSceneObject(), &container->GetSceneObject().GetTransform());
    // The number is the count before this module is added, so the first is "Module0". A module
    // that fails gives its number to the next one.
    copy.SetName("Module" + std::to_string(_nbRedirections));
    copy.SetActive(true);
    auto* module = copy.GetComponent<ARedirectionModuleUI>();
    // The module also receives the popup's opening analytics, built from _popupPayload and the
    // current flags; this is why OpenFor stores them before any module is created.
    if (!module || !module->Init(Payload::Of(row), OnOpenAnalytics(_popupPayload))) {
        engine::Object::DestroyImmediate(&copy);
        return false;
    }
    ++_nbRedirections;
    // With countsBeforeScroll set, only modules up to the limit add height; the rest are reached
    // by scrolling. With a limit of 3 and five modules of height 100, the total stops at 300 while
    // the count reaches 5. The template is measured, not the new copy.
    if (!countsBeforeScroll || _nbRedirections <= maxRedirectionBeforeScroll)
        _displayedRedirectionsTotalHeight += HeightOf(moduleTemplate.GetSceneObject());
    return true;
}

// Reads the modules from the container's children, in child order, so there is no second list to
// keep in step. Children without a module component are left out.
std::vector<ARedirectionModuleUI*> RedirectionPopupUI::ShownModules() const {
    std::vector<ARedirectionModuleUI*> shown;
    const engine::ui::RectTransform* container = modulesContainer.Get();
    if (!container) return shown;
    for (engine::Transform* child : container->GetSceneObject().GetTransform().Children())
        if (auto* module = child->GetSceneObject().GetComponent<ARedirectionModuleUI>())
            shown.push_back(module);
    return shown;
}

// Sizes the popup two frames after setup. The routine uses this popup's members after waiting, so
// it is kept in _sequences, where OnClose can stop it.
engine::Routine RedirectionPopupUI::WaitThenSize() {
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    SetPopupHeight();
}

// Position 1 is the top of the list. It is set after the same two-frame wait as the sizing, once
// the new rows are in place, so that a reopened popup does not start where the last one was
// scrolled to.
engine::Routine RedirectionPopupUI::WaitThenScrollTop() {
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    if (engine::ui::ScrollView* view = scrollView.Get()) view->SetVerticalNormalizedPosition(1);
}

// Adds up the info panel, the visible part of the module list, the active holders and the margins,
// limits the sum to the parent's height, and applies it to the frame. It reads the totals left by
// SetupRedirectionModules and must run after it.
void RedirectionPopupUI::SetPopupHeight() {
    // The heights read here are those of the current layout, which must include this opening.
    engine::ui::CanvasSystem::UpdateLayout();
    const ARedirectionInfo* info = _currentRedirectionInfo.Get();
    float height = info ? info->RedirectionInfoHeight() : 0;
    if (engine::ui::LayoutElement* element = infoContainerLayoutElement.Get())
        element->SetPreferredHeight(height);
    _totalHoldersHeightUnderScrollView = 0;
    for (const auto& holder : holdersUnderScrollView)
        if (holder && holder->GetSceneObject().ActiveSelf())
            _totalHoldersHeightUnderScrollView += holder->Size().y;
    if (_nbRedirections > 0) {
        const float spacing = modulesLayoutGroup ? modulesLayoutGroup->Spacing() : 0;
        // Gaps lie between visible modules, one fewer than their number. With a limit of 3 and
        // spacing 10, five modules give 2 gaps, or 20, and a single module gives none.
        height +=
            spaceBeforeRedirections + _displayedRedirectionsTotalHeight +
            spacing * static_cast<float>(std::min(_nbRedirections, maxRedirectionBeforeScroll) - 1);
        // Extra height is added only when there are more modules than the limit, on top of the
        // full height of those within it.
        if (_nbRedirections > maxRedirectionBeforeScroll) height += teasingScrollHeight;
    }
    engine::ui::RectTransform* frame = popupRectTransform.Get();
    if (!frame) return;
    float total = height + _totalHoldersHeightUnderScrollView + 2 * margins;
    // A tall item (a chest and its contents) never pushes the frame and its close button off
    // the screen: the module list, which scrolls, gives up the difference.
    const engine::Transform* parent = frame->GetSceneObject().GetTransform().Parent();
    const auto* parentRect =
        parent ? parent->GetSceneObject().GetComponent<engine::ui::RectTransform>() : nullptr;
    // A parent without a RectTransform, or one whose height is still 0, sets no limit; otherwise
    // the result would be negative. For a parent 1920 high, the frame gets at most 1920 - 2 * 96 =
    // 1728.
    if (parentRect && parentRect->Size().y > 0)
        total = std::min(total, parentRect->Size().y - 2 * SCREEN_MARGIN);
    frame->SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Vertical, total);
}

bool RedirectionPopupUI::HasTheme(const std::string& name) const {
    return std::any_of(themes.begin(), themes.end(),
                       [&](const RedirectionTheme& theme) { return theme.name == name; });
}

// An unknown name leaves the image's colour as it is, which is why ApplyRarityTheme checks
// HasTheme first. If two themes share a name, the later one decides the colour.
void RedirectionPopupUI::ApplyTheme(engine::ui::Image* applier, const std::string& name) const {
    if (!applier) return;
    for (const RedirectionTheme& theme : themes)
        if (theme.name == name) applier->SetColor(theme.color);
}

void RedirectionPopupUI::ApplyRarityTheme() {
    const ARedirectionInfo* info = _currentRedirectionInfo.Get();
    std::optional<std::string> rarity = info ? info->GetRarity() : std::nullopt;
    // Chests take the default rarity theme even if their panel reports a rarity. The test resolves
    // the resource id itself, so it does not depend on which panel was created.
    if (std::dynamic_pointer_cast<ChestInventoryResource>(
            InventoryResourceFactory::ResourceFromResourceId(_currentResourceId, 1)))
        rarity.reset();
    // The theme name is the prefix followed by the capitalised rarity: "epic" looks for the prefix
    // plus "Epic". If no theme has that name, the default is used.
    const std::string name = rarity ? rarityThemePrefix + Capitalised(*rarity) : std::string();
    ApplyTheme(rarityGraphicUIThemeApplier.Get(),
               rarity && HasTheme(name) ? name : defaultRarityTheme);
}

// Undoes what OpenFor set up. The modules stay in their container until the next
// SetupRedirectionModules clears them.
void RedirectionPopupUI::OnClose(const Payload&) {
    for (const auto& object : particleSystemsToDisable) SetActive(object, false);
    DestroyChildren(infoContainer.Get());
    _currentRedirectionInfo = {};
    // Stopped before the list is cleared, so that no pending sizing or scrolling acts on a closed
    // popup.
    for (engine::Routine& sequence : _sequences) sequence.Stop();
    _sequences.clear();
    // Closed whenever it is open, without checking whether this popup was the one that opened it.
    if (UIFlowManager::IsOpened(UIIds::GoldOverPopup))
        UIFlowManager::CloseElement(UIIds::GoldOverPopup);
}

// Combines the payload with the state of the current opening, so availability and ownership are
// right only once OpenFor has set them. It serves both as the flow manager's callback and as the
// parameters given to each module.
uiflow::AnalyticsParams RedirectionPopupUI::OnOpenAnalytics(const Payload& payload) {
    auto params = std::make_shared<uiflow::AnalyticsMap>();
    (*params)["is_redirection_available"] =
        !_currentResourceId.empty() && !GetRedirectionsForResource(_currentResourceId).empty() &&
        _isShowingRedirections;
    (*params)["is_owned"] = _isOwned;
    std::string itemType = "unknown";
    std::string itemId = "unknown";
    bool inHof = false;
    // Gadgets and chests are identified here; skins and emojis keep "unknown" for both type and
    // id, though is_owned is still reported for them.
    if (const auto gadget = payload.TryShare<Equipment>()) {
        itemType = "Gadget";
        itemId = gadget->UniqueStringId();
        inHof = gadget->ShouldDisplayHofMarker();
    } else if (const auto* chest = payload.TryAs<SerializedChest>()) {
        itemType = "Chest";
        itemId = chest->ChestId();
    }
    (*params)["item_type"] = itemType;
    (*params)["item_id"] = itemId;
    (*params)["is_in_hof"] = inHof;
    return params;
}

REGISTER_TYPE(RedirectionTheme) {
    type.FullName("Game.Shell.RedirectionTheme");
    // This name is the key that ApplyTheme and HasTheme compare exactly, including case.
    type.Field("name", &RedirectionTheme::name);
    type.Field("color", &RedirectionTheme::color);
}

REGISTER_TYPE(RedirectionUIFactory) {
    type.FullName("Game.Shell.RedirectionUIFactory");
    // Order matters when two templates declare the same kind, as the factory takes the first.
    type.Field("templates", &RedirectionUIFactory::templates);
}

// Binds the popup's fields to the names used by the type registry. The object references flagged
// Optional are tested for null where they are used: without modulesLayoutGroup, for instance, the
// spacing is 0. A new optional reference needs the same care.
REGISTER_TYPE(RedirectionPopupUI, uiflow::AUIFlowBehaviour) {
    using engine::FieldFlags;
    type.FullName("Game.Shell.RedirectionPopupUI");
    type.Field("typeGraphicUIThemeApplier", &RedirectionPopupUI::typeGraphicUIThemeApplier,
               FieldFlags::Optional);
    type.Field("defaultTypeTheme", &RedirectionPopupUI::defaultTypeTheme, FieldFlags::Optional);
    type.Field("rarityGraphicUIThemeApplier", &RedirectionPopupUI::rarityGraphicUIThemeApplier,
               FieldFlags::Optional);
    type.Field("defaultRarityTheme", &RedirectionPopupUI::defaultRarityTheme, FieldFlags::Optional);
    type.Field("rarityThemePrefix", &RedirectionPopupUI::rarityThemePrefix, FieldFlags::Optional);
    type.Field("themes", &RedirectionPopupUI::themes, FieldFlags::Optional);
    type.Field("infoContainer", &RedirectionPopupUI::infoContainer);
    type.Field("infoContainerLayoutElement", &RedirectionPopupUI::infoContainerLayoutElement,
               FieldFlags::Optional);
    type.Field("sliderCharacterUI", &RedirectionPopupUI::sliderCharacterUI, FieldFlags::Optional);
    type.Field("redirectionsTitleHolder", &RedirectionPopupUI::redirectionsTitleHolder);
    type.Field("scrollRect", &RedirectionPopupUI::scrollRect);
    type.Field("scrollView", &RedirectionPopupUI::scrollView, FieldFlags::Optional);
    type.Field("modulesContainer", &RedirectionPopupUI::modulesContainer);
    type.Field("modulesLayoutGroup", &RedirectionPopupUI::modulesLayoutGroup, FieldFlags::Optional);
    type.Field("collectionTokenInfoHolder", &RedirectionPopupUI::collectionTokenInfoHolder,
               FieldFlags::Optional);
    type.Field("xpTokenInfo", &RedirectionPopupUI::xpTokenInfo, FieldFlags::Optional);
    type.Field("moduleTemplates", &RedirectionPopupUI::moduleTemplates);
    type.Field("placeholderTemplate", &RedirectionPopupUI::placeholderTemplate);
    type.Field("popupRectTransform", &RedirectionPopupUI::popupRectTransform);
    type.Field("maxRedirectionBeforeScroll", &RedirectionPopupUI::maxRedirectionBeforeScroll,
               FieldFlags::Optional);
    type.Field("spaceBeforeRedirections", &RedirectionPopupUI::spaceBeforeRedirections,
               FieldFlags::Optional);
    type.Field("margins", &RedirectionPopupUI::margins, FieldFlags::Optional);
    type.Field("teasingScrollHeight", &RedirectionPopupUI::teasingScrollHeight,
               FieldFlags::Optional);
    type.Field("holdersUnderScrollView", &RedirectionPopupUI::holdersUnderScrollView,
               FieldFlags::Optional);
    type.Field("trophyCurrency", &RedirectionPopupUI::trophyCurrency);
    type.Field("particleSystemsToDisable", &RedirectionPopupUI::particleSystemsToDisable,
               FieldFlags::Optional);
    type.Field("vanityChestFX", &RedirectionPopupUI::vanityChestFX, FieldFlags::Optional);
    type.Field("redirectionUIFactory", &RedirectionPopupUI::redirectionUIFactory);
}

}  // namespace game::shell

/*
 * Runs the pages of the game's own consent popup and turns the player's choices into an answer
 * that maps purpose ids to numbers. GdprPopupBehaviour keeps one page visible at a time and
 * initialises each on its first showing; the main page builds a row per configured purpose, and
 * the partners page a line per known partner. Texts, links, fonts, purposes and partner addresses
 * come from the shared GdprConfig, and most helpers do nothing when it or a layout reference is
 * missing. Choices live only in the rows until a page passes the whole answer to ClosePopup. In an
 * answer 2 means mandatory, 1 accepted and 0 refused.
 */
#include "analytics/partners/consent/gdpr_popup.h"

#include "analytics/partners/consent/gdpr_config.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/scroll_view.h"
#include "services/app_id/app_checker.h"

namespace pellwick::gdpr::pellwick_popup {

namespace {

void ApplyLanguageFont(const std::vector<engine::Ref<engine::ui::Text>>& texts) {
    if (GdprConfig* config = GdprConfig::Instance()) config->GetFontAsset(texts);
}

// A missing config and a missing translation both give no value, so callers need to handle just
// one case.
std::optional<std::string> Translate(std::string_view key) {
    const GdprConfig* config = GdprConfig::Instance();
    return config ? config->GetTranslation(key) : std::nullopt;
}

// Without a translation the label keeps the text of its layout instead of becoming empty.
void SetTranslated(const engine::Ref<engine::ui::Text>& label, std::string_view key) {
    if (!label) return;
    if (auto text = Translate(key)) label->SetText(*text);
}

void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// Wraps every occurrence of the words in a link with the given id.
std::string WrapLinks(std::string text, const std::optional<std::string>& words,
                      std::string_view linkId) {
    // Empty words must be stopped here: an empty string is found at every position, so the loop
    // below would insert links without end.
    if (!words || words->empty()) return text;
    const std::string wrapped =
        "<u><link=\"" + std::string(linkId) + "\">" + *words + "</link></u>";
    // The search goes on behind the inserted text, because that text contains the words itself and
    // would be found again for ever. With 5 letters found at 10 and a wrapped form of 40
    // characters, the next search starts at 50.
    for (size_t at = text.find(*words); at != std::string::npos;
         at = text.find(*words, at + wrapped.size())) {
        text.replace(at, words->size(), wrapped);
    }
    return text;
}

}  // namespace

void ContentSizeManager::ForceResize() {
    // A resize asked again restarts the two frames, so the last change of sizes wins.
    _running = Relayout();
}

// Waiting a frame first lets all changes of the current frame be made before anything is measured.
// The second pass, a frame later, takes in whatever the first pass or that frame changed.
engine::Task<void> ContentSizeManager::Relayout() {
    auto& rect = static_cast<engine::ui::RectTransform&>(GetTransform());
    co_await engine::NextFrame{};
    engine::ui::LayoutPass::Run(rect);
    co_await engine::NextFrame{};
    engine::ui::LayoutPass::Run(rect);
}

// The shared part of every page's start, which derived pages call before their own steps. The page
// data is ignored here; pages that need it read it themselves.
void AbstractPage::Init(GdprPopupBehaviour* mainBehaviour, const std::any&) {
    MainBehaviour = mainBehaviour;
    // Set before the early return, so that a page without localised texts also counts as
    // initialised and SwitchPage does not start it again.
    _alreadyInitialized = true;
    // An empty list ends the whole setup, not just the translation: links, fonts and the scroll to
    // the top are skipped as well.
    if (LocalizedTexts.empty()) return;
    for (const LocalizedText& localized : LocalizedTexts)
        SetTranslated(localized.TextLabel, localized.TextKey);
    // Has to come after the translations, since the links are found by searching the body for the
    // translated names of the two documents. A name that does not occur word for word in the body
    // gets no link.
    if (BodyLabel) {
        std::string body = BodyLabel->GetText();
        body = WrapLinks(std::move(body), Translate("FIRST_PAGE_LINKS_TERMS"), TermsKey);
        body = WrapLinks(std::move(body), Translate("FIRST_PAGE_LINKS_PRIVACY"), PrivacyPolicyKey);
        BodyLabel->SetText(std::move(body));
    }
    ApplyLanguageFont(PageTexts);
    if (VerticalScrollbar) ScrollToTopNextFrame();
}

// Position 1 is the top. The scroll view is checked again because it may have been destroyed
// during the frame of waiting.
engine::Task<void> AbstractPage::ScrollToTopNextFrame() {
    co_await engine::NextFrame{};
    if (VerticalScrollbar) VerticalScrollbar->SetVerticalNormalizedPosition(1);
}

// Clicks beside a link, and links with an id other than the two set in Init, do nothing.
void AbstractPage::OnPointerClick(const engine::ui::PointerEvent& event) {
    if (!BodyLabel) return;
    const auto link = BodyLabel->LinkAt(event.CanvasPosition());
    if (!link) return;
    const GdprConfig* config = GdprConfig::Instance();
    if (!config) return;
    if (*link == TermsKey) {
        app_checker::AppChecker::OpenURL(config->GetTermsUrl());
    } else if (*link == PrivacyPolicyKey) {
        app_checker::AppChecker::OpenURL(config->GetPrivacyPolicyUrl());
    }
}

void FirstPage::Init(GdprPopupBehaviour* mainBehaviour, const std::any& data) {
    AbstractPage::Init(mainBehaviour, data);
    SetShown(goToDetails, true);
    ResizeNextFrame();
}

// The resize is left to the next frame, after the page has been switched on and its texts are set;
// the reference is checked only then, as the popup may be gone.
engine::Task<void> FirstPage::ResizeNextFrame() {
    co_await engine::NextFrame{};
    if (contentSizeManager) contentSizeManager->ForceResize();
}

// The answer is built from the configured purposes, as no rows need to exist yet. With one
// mandatory and two other purposes it holds one 2 and two 1s, the same numbers that GetConsent
// gives for rows switched on.
void FirstPage::AcceptAll() {
    ConsentAnswer answer;
    if (const GdprConfig* config = GdprConfig::Instance()) {
        for (const PurposeConfig& purpose : config->staticConfig.Purposes)
            answer[purpose.Id] = purpose.Mandatory ? 2 : 1;
    }
    if (MainBehaviour) MainBehaviour->ClosePopup(answer);
}

void FirstPage::CustomizeConsent() {
    if (MainBehaviour) MainBehaviour->DisplayMainPage();
}

void PurposeBehaviour::Awake() {
    if (arrowButton) arrowButton->onClick.Add(this, &PurposeBehaviour::ClickOnArrow);
    if (toggleButton) toggleButton->onClick.Add(this, &PurposeBehaviour::ClickOnToggle);
    if (partnersButton) partnersButton->onClick.Add(this, &PurposeBehaviour::ClickOnPartners);
}

// Fills a new row. The row keeps the purpose's address, not a copy, so the config's list of
// purposes must neither be freed nor reallocated while the row lives.
void PurposeBehaviour::Init(MainPage* page, const PurposeConfig* purpose, int storedValue) {
    if (!purpose) return;
    _mainPage = page;
    _purposeConfig = purpose;
    _id = purpose->Id;
    // A stored 1 or 2 starts the row as on; 0 (refused) and -1 (nothing stored) start it as off. A
    // mandatory purpose is on whatever is stored.
    _defaultConsent = purpose->Mandatory || storedValue > 0;
    // A mandatory row shows the legitimate interest label where others have their toggle, so the
    // player gets nothing to switch.
    if (purpose->Mandatory) {
        if (legitimateInterestLabel) legitimateInterestLabel->GetSceneObject().SetActive(true);
        SetTranslated(legitimateInterestLabel, "MAIN_PAGE_LEGITIMATE_INTEREST");
        SetShown(toggleHolder, false);
        SetShown(toggleOn, false);
        SetShown(toggleOff, false);
    } else {
        if (legitimateInterestLabel) legitimateInterestLabel->GetSceneObject().SetActive(false);
        SetShown(toggleHolder, true);
        ShowToggle();
    }
    SetShown(arrowUp, false);
    SetShown(arrowDown, true);
    if (descriptionLabel) descriptionLabel->GetSceneObject().SetActive(false);
    if (partnersLabel) partnersLabel->GetSceneObject().SetActive(false);
    // Asked for before the texts below are set, which still works: the layout pass runs in a later
    // frame and measures the final texts.
    if (_mainPage) _mainPage->RelayoutContent();
    SetTranslated(titleLabel, purpose->TitleKey);
    SetTranslated(descriptionLabel, purpose->DescriptionKey);
    SetTranslated(partnersLabel, "MAIN_PAGE_PARTNERS_LIST");
}

void PurposeBehaviour::ShowToggle() {
    SetShown(toggleOn, _defaultConsent);
    SetShown(toggleOff, !_defaultConsent);
}

// Opens or closes the row's description. The partners label appears only in an open row whose
// purpose lists at least one partner, and the content is laid out again because the row's height
// changes.
void PurposeBehaviour::ClickOnArrow() {
    _descriptionOpened = !_descriptionOpened;
    SetShown(arrowUp, _descriptionOpened);
    SetShown(arrowDown, !_descriptionOpened);
    if (descriptionLabel) descriptionLabel->GetSceneObject().SetActive(_descriptionOpened);
    const bool hasPartners = _purposeConfig && !_purposeConfig->Partners.empty();
    if (partnersLabel) partnersLabel->GetSceneObject().SetActive(_descriptionOpened && hasPartners);
    if (_mainPage) _mainPage->RelayoutContent();
}

// Changes the row alone; nothing reaches the storage until the page closes with an answer.
void PurposeBehaviour::ClickOnToggle() {
    _defaultConsent = !_defaultConsent;
    ShowToggle();
}

void PurposeBehaviour::SetToggle(bool on) {
    _defaultConsent = on;
    ShowToggle();
}

void PurposeBehaviour::ClickOnPartners() {
    if (_mainPage && _purposeConfig) _mainPage->OpenPartners(*_purposeConfig);
}

// The mandatory check comes first, so such a purpose answers 2 whatever its toggle state says.
int PurposeBehaviour::GetConsent() const {
    if (_purposeConfig && _purposeConfig->Mandatory) return 2;
    return _defaultConsent ? 1 : 0;
}

// Runs on the first showing only, so the rows are spawned once and keep their toggles when the
// player comes back from the partners page.
void MainPage::Init(GdprPopupBehaviour* mainBehaviour, const std::any& data) {
    AbstractPage::Init(mainBehaviour, data);
    // The pointer form of any_cast gives null for empty data or another type instead of throwing;
    // every purpose then counts as not stored.
    const ConsentAnswer* stored = std::any_cast<ConsentAnswer>(&data);
    SpawnPurposes(stored);
    SetShown(BotHolder, true);
    SetShown(BotHolderLat, false);
}

void MainPage::SpawnPurposes(const ConsentAnswer* stored) {
    const GdprConfig* config = GdprConfig::Instance();
    if (!config || !purposeTemplate || !Content) return;
    // Pointers are sorted, not copies: the config's own order stays as it is, and the rows can
    // keep the addresses.
    std::vector<const PurposeConfig*> ordered;
    for (const PurposeConfig& purpose : config->staticConfig.Purposes) ordered.push_back(&purpose);
    // Non-mandatory first, then by id; a stable insertion keeps it repeatable.
    const auto before = [](const PurposeConfig* a, const PurposeConfig* b) {
        if (a->Mandatory != b->Mandatory) return !a->Mandatory;
        return a->Id < b->Id;
    };
    // Each purpose moves forward past all that belong behind it. Starting from core (mandatory),
    // stats, ads: stats passes core, then ads passes core and stats, which gives ads, stats, core.
    // Equal entries do not swap, so they keep the config's order.
    for (size_t i = 1; i < ordered.size(); ++i) {
        for (size_t j = i; j > 0 && before(ordered[j], ordered[j - 1]); --j)
            std::swap(ordered[j], ordered[j - 1]);
    }
    for (const PurposeConfig* purpose : ordered) {
        engine::SceneObject& row = engine::SceneObject::Instantiate(
            purposeTemplate->GetSceneObject(), &Content->GetTransform());
        row.SetName("Purpose_" + purpose->Id);
        // Switched on explicitly, so that the row shows even if the template it was copied from is
        // kept hidden.
        row.SetActive(true);
        auto* behaviour = row.GetComponent<PurposeBehaviour>();
        if (!behaviour) continue;
        // Stays -1 for a purpose the stored answer does not know, such as one added to the config
        // later; its toggle then starts as off.
        int value = -1;
        if (stored) {
            const auto found = stored->find(purpose->Id);
            if (found != stored->end()) value = found->second;
        }
        behaviour->Init(this, purpose, value);
        ApplyLanguageFont(behaviour->PurposeTexts());
        _purposeBehaviours.emplace_back(behaviour);
    }
}

void MainPage::RelayoutContent() {
    if (Content) Content->ForceResize();
}

// Rows that no longer exist are left out, so the answer covers only purposes that still have a
// row.
ConsentAnswer MainPage::BuildAnswer() const {
    ConsentAnswer answer;
    for (const auto& row : _purposeBehaviours) {
        if (row) answer[row->Id()] = row->GetConsent();
    }
    return answer;
}

void MainPage::ValidateChoices() {
    if (MainBehaviour) MainBehaviour->ClosePopup(BuildAnswer());
}

void MainPage::AcceptAll() {
    for (const auto& row : _purposeBehaviours) {
        if (row) row->SetToggle(true);
    }
    // The answer is taken right after the toggles are set, so a click during the short wait cannot
    // change it.
    CloseAfterAcceptAll(BuildAnswer());
}

// The answer is held by value because it has to survive the wait, and the popup is checked only
// afterwards as it may have gone by then.
engine::Task<void> MainPage::CloseAfterAcceptAll(ConsentAnswer answer) {
    // The player sees every toggle turn on before the popup goes.
    co_await engine::WaitRealtime(std::chrono::duration<double>(0.3));
    if (MainBehaviour) MainBehaviour->ClosePopup(answer);
}

// Only the partners' names are passed on; the partners page looks up their addresses itself.
void MainPage::OpenPartners(const PurposeConfig& purpose) {
    if (MainBehaviour) MainBehaviour->DisplayPartnersPage(purpose.Partners);
}

void PartnerLineBehaviour::Awake() {
    if (linkButton) linkButton->onClick.Add(this, &PartnerLineBehaviour::ClickOnLink);
}

// Unlike SetTranslated, a missing translation empties the link label here instead of leaving the
// layout's text.
void PartnerLineBehaviour::Init(const std::string& name, const std::string& url) {
    if (partnerNameLabel) partnerNameLabel->SetText(name);
    _partnerUrl = url;
    if (LinkToUrlLabel)
        LinkToUrlLabel->SetText(Translate("DETAIL_PAGE_PRIVACY_POLICY").value_or(""));
}

void PartnerLineBehaviour::ClickOnLink() { app_checker::AppChecker::OpenURL(_partnerUrl); }

// Covers the first opening only; on later ones SwitchPage calls UpdateData directly.
void PartnersPage::Init(GdprPopupBehaviour* mainBehaviour, const std::any& data) {
    AbstractPage::Init(mainBehaviour, data);
    UpdateData(data);
}

// Adds lines to the list without removing old ones, and so relies on ClosePage having emptied it.
// The data must hold exactly a vector of strings; other or empty data leaves the page as it is.
void PartnersPage::UpdateData(const std::any& data) {
    const auto* names = std::any_cast<std::vector<std::string>>(&data);
    if (!names || names->empty() || !partnerLineTemplate || !partnersParent) return;
    const GdprConfig* config = GdprConfig::Instance();
    if (!config) return;
    for (const std::string& name : *names) {
        const auto url = config->staticConfig.GetPartnerUrl(name);
        // A partner without an entry in the config gets no line: of three names with two
        // configured, two lines appear.
        if (!url) continue;
        engine::SceneObject& line = engine::SceneObject::Instantiate(
            partnerLineTemplate->GetSceneObject(), &partnersParent->GetTransform());
        line.SetName("Partner_" + name);
        line.SetActive(true);
        if (auto* behaviour = line.GetComponent<PartnerLineBehaviour>()) {
            behaviour->Init(name, *url);
            // Only the link label holds translated text, so only it takes the language's font; the
            // partner's name keeps that of the layout.
            ApplyLanguageFont({behaviour->LinkLabel()});
        }
        _lines.emplace_back(&line);
    }
    // Asked for once, after all lines are in place, rather than for every line.
    if (contentScrollView) contentScrollView->ForceResize();
}

std::vector<engine::Ref<PartnerLineBehaviour>> PartnersPage::Lines() const {
    std::vector<engine::Ref<PartnerLineBehaviour>> lines;
    for (const auto& line : _lines) {
        if (line) lines.emplace_back(line->GetComponent<PartnerLineBehaviour>());
    }
    return lines;
}

// Goes back to the main page and then removes the lines, so that the next purpose does not show
// the partners of this one. The empty data does no harm, as a main page that is already
// initialised ignores it.
void PartnersPage::ClosePage() {
    if (MainBehaviour) MainBehaviour->SwitchPage(PageName::MainPage, {});
    for (const auto& line : _lines) {
        if (line) engine::Object::Destroy(line.Get());
    }
    _lines.clear();
}

void GdprPopupBehaviour::DisplayPopup(GDPRManager* manager, consent::ConsentStorage* storage) {
    _gdprManager = manager;
    _consentStorage = storage;
    // The first page is for a player who still has to answer, and also the choice when no storage
    // is given. Everyone else goes straight to the single purposes.
    if (!storage || storage->NeedsStartPopup()) {
        DisplayFirstPage();
    } else {
        DisplayMainPage();
    }
}

// Passes a copy of the stored answer, which matters only at the main page's first showing. Without
// a storage the data stays empty and all optional purposes start as off.
void GdprPopupBehaviour::DisplayMainPage() {
    std::any data;
    if (_consentStorage) data = ConsentAnswer(_consentStorage->GetConsentMap());
    SwitchPage(PageName::MainPage, data);
}

// The enum value is the index, so the pages in the layout must be listed in the order of PageName.
// A value beyond the list gives null.
AbstractPage* GdprPopupBehaviour::Page(PageName page) const {
    const size_t index = size_t(page);
    return index < _pages.size() ? _pages[index].Get() : nullptr;
}

// All pages are hidden before the wanted one is shown, so two are never visible together; if the
// wanted page is missing, none is.
void GdprPopupBehaviour::SwitchPage(PageName page, const std::any& data) {
    for (const auto& each : _pages) {
        if (each) each->GetSceneObject().SetActive(false);
    }
    AbstractPage* chosen = Page(page);
    if (!chosen) return;
    chosen->GetSceneObject().SetActive(true);
    // Only the partners page takes new data on later showings, since its content depends on the
    // purpose chosen. The others keep their state, including toggles not yet confirmed.
    if (!chosen->AlreadyInitialized()) {
        chosen->Init(this, data);
    } else if (page == PageName::Partners) {
        chosen->UpdateData(data);
    }
}

REGISTER_TYPE(PageName) {
    type.FullName("Pellwick.GDPR.PellwickPopup.PageName")
        .Value("FirstPage", PageName::FirstPage)
        .Value("MainPage", PageName::MainPage)
        .Value("Partners", PageName::Partners);
}

REGISTER_TYPE(LocalizedText) {
    type.FullName("Pellwick.GDPR.PellwickPopup.LocalizedText")
        .Field("TextLabel", &LocalizedText::TextLabel)
        .Field("TextKey", &LocalizedText::TextKey);
}

REGISTER_TYPE(ContentSizeManager, engine::Behaviour) {
    type.FullName("Pellwick.GDPR.PellwickPopup.ContentSizeManager");
}

REGISTER_TYPE(AbstractPage, engine::Behaviour) {
    type.FullName("Pellwick.GDPR.PellwickPopup.AbstractPage")
        .Field("LocalizedTexts", &AbstractPage::LocalizedTexts, engine::Optional)
        .Field("BodyLabel", &AbstractPage::BodyLabel, engine::Optional)
        .Field("PageTexts", &AbstractPage::PageTexts, engine::Optional)
        .Field("VerticalScrollbar", &AbstractPage::VerticalScrollbar, engine::Optional);
}

// AcceptAll and CustomizeConsent are registered by name because, unlike the row's buttons, nothing
// in this file attaches them to a click.
REGISTER_TYPE(FirstPage, AbstractPage) {
    type.FullName("Pellwick.GDPR.PellwickPopup.FirstPage")
        .Field("contentSizeManager", &FirstPage::contentSizeManager, engine::Optional)
        .Field("goToDetails", &FirstPage::goToDetails)
        .Method("AcceptAll", &FirstPage::AcceptAll)
        .Method("CustomizeConsent", &FirstPage::CustomizeConsent);
}

// One registered name differs from its member: PurposeTexts stands for _purposeTexts. The strings
// are separate from the C++ names, so renaming a member does not rename its field.
REGISTER_TYPE(PurposeBehaviour, engine::Behaviour) {
    type.FullName("Pellwick.GDPR.PellwickPopup.PurposeBehaviour")
        .Field("titleLabel", &PurposeBehaviour::titleLabel)
        .Field("descriptionLabel", &PurposeBehaviour::descriptionLabel)
        .Field("partnersLabel", &PurposeBehaviour::partnersLabel)
        .Field("legitimateInterestLabel", &PurposeBehaviour::legitimateInterestLabel)
        .Field("toggleOn", &PurposeBehaviour::toggleOn)
        .Field("toggleOff", &PurposeBehaviour::toggleOff)
        .Field("toggleHolder", &PurposeBehaviour::toggleHolder)
        .Field("arrowUp", &PurposeBehaviour::arrowUp)
        .Field("arrowDown", &PurposeBehaviour::arrowDown)
        .Field("PurposeTexts", &PurposeBehaviour::_purposeTexts, engine::Optional)
        .Field("arrowButton", &PurposeBehaviour::arrowButton)
        .Field("toggleButton", &PurposeBehaviour::toggleButton)
        .Field("partnersButton", &PurposeBehaviour::partnersButton)
        .Method("ClickOnArrow", &PurposeBehaviour::ClickOnArrow)
        .Method("ClickOnToggle", &PurposeBehaviour::ClickOnToggle)
        .Method("ClickOnPartners", &PurposeBehaviour::ClickOnPartners);
}

REGISTER_TYPE(MainPage, AbstractPage) {
    type.FullName("Pellwick.GDPR.PellwickPopup.MainPage")
        .Field("Content", &MainPage::Content)
        .Field("purposeTemplate", &MainPage::purposeTemplate)
        .Field("BotHolder", &MainPage::BotHolder)
        .Field("BotHolderLat", &MainPage::BotHolderLat, engine::Optional)
        .Method("AcceptAll", &MainPage::AcceptAll)
        .Method("ValidateChoices", &MainPage::ValidateChoices);
}

REGISTER_TYPE(PartnerLineBehaviour, engine::Behaviour) {
    type.FullName("Pellwick.GDPR.PellwickPopup.PartnerLineBehaviour")
        .Field("partnerNameLabel", &PartnerLineBehaviour::partnerNameLabel)
        .Field("LinkToUrlLabel", &PartnerLineBehaviour::LinkToUrlLabel)
        .Field("linkButton", &PartnerLineBehaviour::linkButton)
        .Method("ClickOnLink", &PartnerLineBehaviour::ClickOnLink);
}

REGISTER_TYPE(PartnersPage, AbstractPage) {
    type.FullName("Pellwick.GDPR.PellwickPopup.PartnersPage")
        .Field("partnerLineTemplate", &PartnersPage::partnerLineTemplate)
        .Field("partnersParent", &PartnersPage::partnersParent)
        .Field("contentScrollView", &PartnersPage::contentScrollView, engine::Optional)
        .Method("ClosePage", &PartnersPage::ClosePage);
}

// The order of _pages carries meaning, because Page uses PageName's value as the index.
REGISTER_TYPE(GdprPopupBehaviour, engine::Behaviour) {
    type.FullName("Pellwick.GDPR.PellwickPopup.GdprPopupBehaviour")
        .Field("_pages", &GdprPopupBehaviour::_pages);
}

}  // namespace pellwick::gdpr::pellwick_popup

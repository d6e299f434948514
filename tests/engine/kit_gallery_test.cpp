// Every piece of the kit on one page, drawn headless and compared with a stored picture, so that
// a change to the renderer, the text or the kit that changes the look fails here.
// QUORVANE_PICTURES=<folder> keeps the pictures; QUORVANE_UPDATE_REFERENCE=1 stores a new
// reference after a wanted change (look at it first).
#include <gtest/gtest.h>

#include <filesystem>

#include "../support/offscreen_gl.h"
#include "engine/assets/asset_database.h"
#include "engine/base/project_root.h"
#include "engine/render/frame_presenter.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/dropdown.h"
#include "engine/ui/widgets/gauge.h"
#include "engine/ui/widgets/input_field.h"
#include "support/engine_test.h"

namespace engine::ui {
namespace {

using KitGalleryTest = engine::testing::EngineTest;

// The texts of one gallery page in one language. The language member is the entry that the
// dropdown shows as chosen.
struct Words {
    const char* title;
    const char* play;
    const char* shop;
    const char* sound;
    const char* name;
    const char* tabs[3];
    const char* card;
    const char* level;
    int language;
    const char* tip;
    const char* popupTitle;
    const char* popupBody;
};

// Filled by position, so a member added to or moved within Words has to be matched here and in the
// French set.
constexpr Words kEnglish{"Kit",    "Play",
                         "Shop",   "Sound",
                         "Mia",    {"Gadgets", "Champs", "Skins"},
                         "Rocket", "Level 3",
                         0,        "Tap a gadget to see what it does.",
                         "Rules",  "Win races to climb the trophy road."};
constexpr Words kFrench{"Kit",      "Jouer",
                        "Boutique", "Son",
                        "Mia",      {"Gadgets", "Champions", "Tenues"},
                        "Fusée",    "Niveau 3",
                        1,          "Touche un gadget pour voir ce qu'il fait.",
                        "Règles",   "Gagne des courses pour grimper la route des trophées."};

SceneObject& Piece(std::string_view address, Transform& parent) {
    return AssetDatabase::Instantiate(address, &parent);
}

// The group places its children but leaves their width and height alone, which is why BuildGallery
// sizes many pieces itself. The height is given as a preferred height for the column that holds
// the rows.
RectTransform& Row(Transform& parent, float height, float spacing = 24) {
    SceneObject& row = SceneObject::Create("Row", TypeOf<RectTransform>(), &parent);
    auto& group = row.AddComponent<HorizontalLayoutGroup>();
    group.SetSpacing(spacing);
    group.SetChildAlignment(Alignment::MiddleCenter);
    group.SetControlChildWidth(false);
    group.SetControlChildHeight(false);
    row.AddComponent<LayoutElement>().SetPreferredHeight(height);
    return static_cast<RectTransform&>(row.GetTransform());
}

// On a wrong path the assertion leaves only this helper: the test is marked as failed, and the
// caller goes on to build the rest of the page.
void SetText(SceneObject& root, std::string_view path, std::string text) {
    SceneObject* object = root.Find(path);
    ASSERT_NE(object, nullptr) << path;
    object->GetComponent<Text>()->SetText(std::move(text));
}

// Works only on a button that has both a Face/Fill and a Lip image, as the kit's text button does.
void Recolor(SceneObject& button, uint32_t face, uint32_t lip) {
    button.Find("Face/Fill")->GetComponent<Image>()->SetColor(render::Color::Rgb(face));
    button.Find("Lip")->GetComponent<Image>()->SetColor(render::Color::Rgb(lip));
}

// Builds the page from top to bottom as one column of rows, so the order of the blocks here is the
// order in the picture. Adding, moving or resizing a piece changes the picture and calls for a new
// reference.
void BuildGallery(const Words& words) {
    SceneObject& page = AssetDatabase::Instantiate("kit/page");
    SetText(page, "Title", words.title);
    Transform& body = page.Find("Body")->GetTransform();
    auto& column = body.GetSceneObject().AddComponent<VerticalLayoutGroup>();
    column.SetSpacing(24);
    column.SetChildAlignment(Alignment::UpperCenter);
    // Rows are stretched to the column's full width, and each then centres its own pieces.
    column.SetChildForceExpandWidth(true);

    RectTransform& buttons = Row(body, 150);
    SceneObject& play = Piece("kit/button_text", buttons);
    SetText(play, "Face/Label", words.play);
    SceneObject& shop = Piece("kit/button_text", buttons);
    SetText(shop, "Face/Label", words.shop);
    // A second colour shows that the button's face and lip can be tinted separately from the kit's
    // own look.
    Recolor(shop, 0xFFC933, 0xD99A12);
    Piece("kit/button_icon", buttons)
        .Find("Face/Icon")
        ->GetComponent<Image>()
        ->SetSprite("kit/info");

    RectTransform& controls = Row(body, 120);
    SceneObject& toggle = Piece("kit/toggle", controls);
    SetText(toggle, "Label", words.sound);
    static_cast<RectTransform&>(toggle.GetTransform()).SetSizeDelta({360, 112});
    // Sets the state without raising the change event, as the dropdown below does with its value.
    toggle.GetComponent<Toggle>()->SetIsOnWithoutNotify(true);
    Piece("kit/slider", controls).GetTransform();
    // The slider is child 1 because the toggle was added to this row before it; a piece put in
    // between would be resized in its place.
    static_cast<RectTransform&>(controls.Child(1)->GetTransform()).SetSizeDelta({520, 112});

    RectTransform& fields = Row(body, 128);
    SceneObject& input = Piece("kit/input_field", fields);
    input.GetComponent<InputField>()->SetText(words.name);
    static_cast<RectTransform&>(input.GetTransform()).SetSizeDelta({440, 128});
    SceneObject& dropdown = Piece("kit/dropdown", fields);
    static_cast<RectTransform&>(dropdown.GetTransform()).SetSizeDelta({440, 128});
    dropdown.GetComponent<Dropdown>()->SetValueWithoutNotify(words.language);

    RectTransform& tabsRow = Row(body, 128);
    SceneObject& tabs = Piece("kit/tabs", tabsRow);
    for (int i = 0; i < 3; ++i) {
        // The tabs are found by the object names First, Second and Third, so index 0, 1 and 2 must
        // map to those names.
        SetText(tabs,
                std::string(i == 0   ? "First"
                            : i == 1 ? "Second"
                                     : "Third") +
                    "/Face/Label",
                words.tabs[i]);
    }

    RectTransform& counters = Row(body, 110);
    SceneObject& gauge = Piece("kit/gauge", counters);
    static_cast<RectTransform&>(gauge.GetTransform()).SetSizeDelta({400, 72});
    gauge.GetComponent<Gauge>()->SetCount(6, 10);
    Piece("kit/counter_pill", counters);
    // The badge is put in a 64 by 64 holder, so that the row arranges the holder and the badge is
    // placed against that small box.
    SceneObject& badgeHolder =
        SceneObject::Create("BadgeHolder", TypeOf<RectTransform>(), &counters);
    static_cast<RectTransform&>(badgeHolder.GetTransform()).SetSizeDelta({64, 64});
    Piece("kit/badge", badgeHolder.GetTransform());

    RectTransform& cards = Row(body, 300);
    // The three cards differ only in the colour of their band.
    const uint32_t rarities[] = {0x8FB8D8, 0xFF9A3C, 0xB45CFF};
    for (uint32_t rarity : rarities) {
        SceneObject& card = Piece("kit/card", cards);
        static_cast<RectTransform&>(card.GetTransform()).SetSizeDelta({216, 288});
        SetText(card, "Face/Name", words.card);
        SetText(card, "Face/Level", words.level);
        card.Find("Face/Band")->GetComponent<Image>()->SetColor(render::Color::Rgb(rarity));
    }

    RectTransform& lists = Row(body, 240);
    SceneObject& list = Piece("kit/scroll_list", lists);
    static_cast<RectTransform&>(list.GetTransform()).SetSizeDelta({420, 240});
    for (int i = 0; i < 3; ++i) {
        // Entries go under the viewport's content object, not under the list itself. They show
        // 250, 500 and 750.
        SceneObject& entry =
            Piece("kit/counter_pill", list.Find("Viewport/Content")->GetTransform());
        SetText(entry, "Amount", std::to_string((i + 1) * 250));
    }
    SceneObject& tip = Piece("kit/tooltip", lists);
    SetText(tip, "Text", words.tip);
    static_cast<RectTransform&>(tip.GetTransform()).SetSizeDelta({440, 160});

    // The popup dims only the bottom of the page here, so that the pieces above stay in sight.
    SceneObject& stage =
        SceneObject::Create("PopupStage", TypeOf<RectTransform>(), &page.GetTransform());
    auto& stageRect = static_cast<RectTransform&>(stage.GetTransform());
    // Anchored from (0, 0) to (1, 0), the stage spans the page's width along its bottom edge. The
    // size then adds nothing to that width and makes it 320 high, and the pivot at the bottom lets
    // it rise from the edge.
    stageRect.SetAnchors({0, 0}, {1, 0});
    stageRect.SetPivot({0.5f, 0});
    stageRect.SetSizeDelta({0, 320});
    SceneObject& popup = Piece("kit/popup", stage.GetTransform());
    static_cast<RectTransform&>(popup.Find("Frame")->GetTransform()).SetSizeDelta({760, 296});
    SetText(popup, "Frame/Title", words.popupTitle);
    // The popup's body comes without this line of text, so it is added here as an object of its
    // own.
    SceneObject& line = SceneObject::Create("Line", TypeOf<RectTransform>(),
                                            &popup.Find("Frame/Body")->GetTransform());
    auto& text = line.AddComponent<Text>();
    text.SetText(words.popupBody);
    text.SetFontSize(36);
    text.SetColor(render::Color::Rgb(0x1E2A5A));
}

// Draws the current scene at the given size, so one built page can be captured at several
// resolutions.
render::Image Picture(glm::ivec2 size) {
    auto& gl = testsupport::OffscreenGl::At(size.x, size.y);
    return render::FramePresenter::Capture(*gl.renderer, size);
}

// Does nothing unless the variable names a folder. The name is joined to it, so pictures kept by
// different tests need different names.
void Keep(const render::Image& picture, const std::string& name) {
    if (const char* dir = std::getenv("QUORVANE_PICTURES")) {
        render::WritePngFile(picture, (std::filesystem::path(dir) / name).string());
    }
}

TEST_F(KitGalleryTest, LooksLikeTheStoredPicture) {
    BuildGallery(kEnglish);
    RunSeconds(0.5);  // the popup has popped in
    const render::Image picture = Picture({540, 960});
    Keep(picture, "kit_gallery_540x960.png");
    Keep(Picture({1080, 1920}), "kit_gallery_1080x1920.png");
    const std::string reference =
        (ProjectRoot() / "tests/engine/reference/kit_gallery.png").string();
    // Only the presence of the variable is tested, so even a value of 0 stores a new reference. It
    // is written before the comparison, which then reads the picture just stored.
    if (std::getenv("QUORVANE_UPDATE_REFERENCE")) render::WritePngFile(picture, reference);
    render::Image stored;
    // A missing or unreadable reference ends the test here with advice on how to store one, before
    // anything is compared.
    try {
        stored = render::ReadImageFile(reference);
    } catch (const render::ImageError& error) {
        FAIL() << error.what()
               << " (store one with QUORVANE_UPDATE_REFERENCE=1 after looking at it)";
    }
    const render::ImageDifference difference = render::CompareImages(picture, stored);
    // Small tolerance: rasterisers may round an edge differently, never move a piece.
    EXPECT_LT(difference.meanChannel, 1.0);
    // At 540 by 960 this allows fewer than 518400 / 200 = 2592 differing pixels, half a percent of
    // the picture. The mean above catches a slight change spread over the whole page, this one a
    // strong change in one place.
    EXPECT_LT(difference.differingPixels, picture.Width() * picture.Height() / 200);
}

// Compares with no stored picture: it measures the laid-out labels instead, using texts that are
// mostly longer than the English ones. The pictures are there for looking at.
TEST_F(KitGalleryTest, FrenchWordsFitTheirPieces) {
    BuildGallery(kFrench);
    RunSeconds(0.5);
    Keep(Picture({540, 960}), "kit_gallery_fr_540x960.png");
    Keep(Picture({1080, 1920}), "kit_gallery_fr_1080x1920.png");
    // Auto-sized labels shrink to fit, never below the smallest readable size.
    for (Canvas* canvas : CanvasSystem::RootCanvases()) {
        // Walks the labels below each root canvas, so a piece added to the gallery is checked
        // without a change here.
        for (Text* label : canvas->GetSceneObject().GetComponentsInChildren<Text>()) {
            const text::TextLayout& layout = label->Layout();
            EXPECT_FALSE(layout.truncated)
                << label->GetSceneObject().Path() << ": " << label->GetText();
            // A text that fits only by becoming smaller than 32 fails as well, so shrinking can't
            // hide a label that is too long.
            EXPECT_GE(layout.size, 32.0f) << label->GetSceneObject().Path();
            // Only a label on a single line is held to its box's width here; the extra half unit
            // absorbs rounding.
            if (!label->Wrap()) {
                EXPECT_LE(layout.extent.x, label->GetRectTransform().Size().x + 0.5f)
                    << label->GetSceneObject().Path();
            }
        }
    }
}

}  // namespace
}  // namespace engine::ui

#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "gamedata/tables/chest_tables.h"
#include "ui/flow/payload.h"
#include "ui/flow/ui_flow_manager.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Image;
class RawImage;
class Text;
class RectTransform;
}  // namespace engine::ui

namespace game {

class DynamicCharacterRenderer;
class Equipment;
class SkinDto;
enum class IdleType : int32_t;
class EquipmentSlotUI;
class StatsLayoutUi;
class EquipmentUpgradeButtonUI;
class EquipmentEvent;
class Rarity;
class ResourceAssetCenter;
namespace gamedata {
class ItemModelLocalizationCenter;
}
namespace rewards {
class ChestInfoUI;
}
namespace ui {
class UIStateMachine;
}

namespace shell {

/// The payload kinds an item panel serves; the factory picks a template by this.
enum class RedirectionPayloadKind : int32_t {
    Equipment = 0,
    SkinDto = 1,
    EmojiItemData = 2,
    SerializedChest = 3
};

/// The upper panel of the redirection popup: the item's picture, name, description and
/// rarity. The popup's factory creates one per opening and destroys it at the next opening or
/// at close.
class ARedirectionInfo : public engine::Behaviour {
public:
    static constexpr const char* HOF_ENABLED_STATE = "enabled";
    static constexpr const char* HOF_DISABLED_STATE = "disabled";
    static constexpr const char* UNLOCK_HALL_OF_FAME_AT_X_KEY = "UNLOCK_HALL_OF_FAME_AT_X";
    static constexpr const char* HOF = "hof";

    virtual RedirectionPayloadKind RedirectionType() const = 0;
    /// The height the popup gives the panel.
    virtual float RedirectionInfoHeight() const;
    virtual std::string AnalyticsRedirectionTypeString() const = 0;
    /// The kind theme the popup applies; none lets it use its default.
    virtual std::optional<std::string> GetThemeToApply() const { return std::nullopt; }
    /// The rarity's name, lower case as in the balancing; none without a rarity.
    virtual std::optional<std::string> GetRarity() const = 0;
    virtual std::string resourceId() const = 0;
    /// Never shown while the hall-of-fame pages are open; needs the item in the hall of fame.
    virtual bool ShouldShowHofButton() const;
    virtual bool IsInHof() const;

    /// Fills the panel from the payload; false for a payload of another kind.
    virtual bool Init(const uiflow::Payload& payload, uiflow::AnalyticsParams params) = 0;

    engine::Ref<engine::ui::Image> itemImg;
    engine::Ref<engine::ui::Text> itemNameText;
    engine::Ref<engine::ui::Text> rarityUIDisplayer;
    engine::Ref<engine::ui::Text> descriptionText;
    /// Opens the item's frame on the hall-of-fame page.
    engine::Ref<engine::SceneObject> hofRedirectionButton;
    /// Shows the button "enabled" once the hall of fame is unlocked, "disabled" before.
    engine::Ref<ui::UIStateMachine> hofRedirectionButtonStateMachine;

    /// Whether the best trophies reached open the hall of fame.
    static bool IsHofUnlocked();
    /// The hall-of-fame button's press: the unlock message while the hall of fame is locked,
    /// the connection message offline, else the item's frame on the diorama page (the gallery
    /// page when no frame holds it).
    void OnHofClick();

protected:
    /// Shows the hall-of-fame button when `ShouldShowHofButton`, in its unlocked or locked look.
    void UpdatedHofButton();
    /// "redirection_clicked" with the panel's kind and the popup's parameters.
    void SendClickAnalyticsEvent(bool available);
    void ShowRarity(const Rarity* rarity);

    uiflow::AnalyticsParams _defaultAnalyticsParams;

private:
    REFLECT(ARedirectionInfo);

    /// The unlock message, translated on the first press.
    std::string _localizedHofFlyingText;
};

/// The champ that an item panel shows: a champ view lent by the dynamic character manager and
/// drawn into the panel's raw image, held until the panel gives it back. Showing again gives the
/// last view back first.
class PanelChamp {
public:
    /// The champ in `skin` (the player's own when null) with `gadget` (none when null), in
    /// `idleType`; drawn at the image's size in whole pixels when `imageSize`, else at the view's
    /// own. Nothing without an image or a manager.
    void Show(engine::ui::RawImage* image, std::shared_ptr<const SkinDto> skin,
              std::shared_ptr<Equipment> gadget, IdleType idleType, bool imageSize);
    /// Clears the image and gives the view back.
    void Release(engine::ui::RawImage* image);
    DynamicCharacterRenderer* View() const;

private:
    engine::Ref<DynamicCharacterRenderer> _view;
};

/// Reads a payload's record by value; a shared model is read as the shared pointer itself.
template <class T>
bool ReadPayload(const uiflow::Payload& payload, T& out) {
    const T* value = payload.TryAs<T>();
    if (value) out = *value;
    return value != nullptr;
}
template <class U>
bool ReadPayload(const uiflow::Payload& payload, std::shared_ptr<U>& out) {
    out = payload.TryShare<U>();
    return out != nullptr;
}

/// A panel for one payload kind: `Init` keeps the payload and fills the panel once.
template <class T>
class AGenericRedirectionInfo : public ARedirectionInfo {
public:
    bool Init(const uiflow::Payload& payload, uiflow::AnalyticsParams params) override {
        if (!ReadPayload(payload, _payload)) return false;
        _defaultAnalyticsParams =
            params ? std::move(params) : std::make_shared<uiflow::AnalyticsMap>();
        InitUI();
        return true;
    }
    const T& Payload() const { return _payload; }

protected:
    virtual void InitUI() = 0;
    T _payload{};
};

/// A gadget: its card, name, description, rarity, level and tokens, and the upgrade button
/// while a screen that offers upgrades is open.
class EquipmentRedirectionInfo : public AGenericRedirectionInfo<std::shared_ptr<Equipment>> {
public:
    RedirectionPayloadKind RedirectionType() const override {
        return RedirectionPayloadKind::Equipment;
    }
    float RedirectionInfoHeight() const override;
    std::string AnalyticsRedirectionTypeString() const override { return "hof"; }
    std::optional<std::string> GetThemeToApply() const override;
    std::optional<std::string> GetRarity() const override;
    std::string resourceId() const override;
    bool ShouldShowHofButton() const override;
    /// True while a gadget page or a lobby is open.
    static bool ShouldShowUpgradeButton();
    /// Refreshes the panel when its own gadget was upgraded.
    void OnUpgradeItem(std::shared_ptr<Equipment> equipment);
    /// The champ view the panel holds; null before `Init` and once disabled.
    DynamicCharacterRenderer* ChampView() const { return _champ.View(); }

    /// The player's champ in their skin, wearing the gadget.
    engine::Ref<engine::ui::RawImage> champRawImage;
    engine::Ref<engine::ui::RectTransform> contentRectTransform;
    engine::Ref<EquipmentSlotUI> equipmentSlotUI;
    engine::Ref<StatsLayoutUi> statsLayoutUI;
    engine::Ref<engine::SceneObject> lockedText;
    engine::Ref<engine::SceneObject> notFoundText;
    engine::Ref<engine::SceneObject> unlockedHolder;
    engine::Ref<engine::ui::Text> levelText;
    engine::Ref<engine::ui::Text> tokenCounterUi;
    engine::Ref<EquipmentEvent> onUpgradeItemEvent;
    std::vector<engine::Ref<engine::SceneObject>> equipmentUpgradeButtonRefs;
    engine::Ref<EquipmentUpgradeButtonUI> equipmentUpgradeButtonUI;
    std::string gadgetThemePrefix = "Redirection_Gadget_";
    /// The kind themes a gadget may propose; filled by the popup from its own list.
    std::vector<std::string> knownThemes;

protected:
    void InitUI() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(EquipmentRedirectionInfo);
    engine::Routine SizeRoutine();
    engine::Routine _sizing;
    PanelChamp _champ;
};

/// A chest: its picture, name and what it can give.
class ChestRedirectionInfo : public AGenericRedirectionInfo<gamedata::SerializedChest> {
public:
    RedirectionPayloadKind RedirectionType() const override {
        return RedirectionPayloadKind::SerializedChest;
    }
    /// The info rectangle plus the background's offset above and below.
    float RedirectionInfoHeight() const override;
    std::string AnalyticsRedirectionTypeString() const override { return "chest"; }
    std::optional<std::string> GetRarity() const override;
    std::string resourceId() const override { return {}; }
    bool IsInHof() const override { return false; }

    engine::Ref<ResourceAssetCenter> resourceAssetCenter;
    engine::Ref<gamedata::ItemModelLocalizationCenter> itemModelLocalizationCenter;
    engine::Ref<rewards::ChestInfoUI> chestInfoUI;
    engine::Ref<engine::ui::RectTransform> infoRectTransform;
    float bgOffset = 20;

protected:
    void InitUI() override;

private:
    REFLECT(ChestRedirectionInfo);
};

}  // namespace shell
}  // namespace game

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/remote/race_download_events.h"
#include "engine/assets/addressables.h"
#include "engine/async/routine.h"
#include "engine/object/callback.h"
#include "engine/object/lazy.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui
namespace game {
class CustomAnalyticsManager;
}
namespace game::ui {
class UIStateMachine;
}
namespace game::uiflow {
class CurveSpeedRotate;
class GraphicUIThemeApplier;
}  // namespace game::uiflow

namespace game::events {

class EventBusScriptable;

/// Asks the player before race content is downloaded (`PopupDownloadConfirmation`): it tells
/// the size, and once confirmed shows the bytes arriving on a bar with a turning icon. A failed
/// download leaves it open with the failure until the player closes it.
class DownloadConfirmationPopup : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* DownloadConfirmationTextKey = "download_confirmation_text";
    static constexpr const char* SomethingWentWrongKey = "something_went_wrong";
    static constexpr const char* WarningState = "warning";
    static constexpr const char* DownloadingState = "downloading";
    static constexpr const char* WrongState = "wrong";
    static constexpr const char* ButtonTypeAnalytics = "action";
    static constexpr const char* LocationAnalytics = "cdn_download_event";

    /// What the popup is opened with.
    struct OpenParam {
        std::shared_ptr<AGameEvent> GameEventItem;
        std::vector<engine::AssetReference> AssetReferences;
        float downloadSize = 0;
        /// Told the player's answer: true to download.
        engine::Callback<void(bool)> onConfirmationCallback;
    };

    /// The question's text for a readable size: every ":X:", then every ":x:", replaced.
    static std::string ConfirmationText(std::string translated, const std::string& readableSize);

    uiflow::UIIds Id() const override { return uiflow::UIIds::PopupDownloadConfirmation; }
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;

    engine::Routine AskForConfirmation(std::shared_ptr<AGameEvent> gameEvent, float downloadSize,
                                       engine::Callback<void(bool)> callback);
    /// The confirm (true) and decline (false) buttons.
    void ConfirmDownload(bool hasUserConfirmed);
    void Confirm() { ConfirmDownload(true); }
    void Decline() { ConfirmDownload(false); }
    /// The close button: a refusal that closes at once.
    void CancelDownload();
    void UpdateDownloadProgression(CDNDownloadProgressionEvent event);
    void OnCDNDownloadFailed(CDNDownloadFailedEvent event);

    engine::Ref<uiflow::GraphicUIThemeApplier> _graphicUITheme;
    engine::Ref<engine::ui::Text> _downloadSizeText;
    engine::Ref<engine::ui::Image> _downloadProgressionImage;
    engine::Ref<engine::ui::Text> _currentDownloadedText;
    engine::Ref<uiflow::CurveSpeedRotate> _curveSpeedRotate;
    engine::Ref<ui::UIStateMachine> _uiStateMachine;
    engine::Ref<EventBusScriptable> _eventBusScriptable;
    /// The bar's full width; taken from its rectangle when left at 0.
    float _downloadImageWidth = 0;

protected:
    void Awake() override;

private:
    REFLECT(DownloadConfirmationPopup);

    void SetBarInset(float inset);
    const std::string& LocalizedConfirmationText();
    const std::string& LocalizedSomethingWentWrong();
    CustomAnalyticsManager* Analytics();

    std::string _localizedConfirmationText;
    std::string _localizedSomethingWentWrong;
    float _totalSize = 0;
    std::string _readableTotalSize;
    bool _isWaitingForUserAnswer = false;
    bool _hasConfirmed = false;
    engine::Lazy<CustomAnalyticsManager> _customAnalyticsManager;
    engine::Routine _question;
};

}  // namespace game::events

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/async/completion_source.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "services/core/service.h"

namespace pellwick::data {
class DataCacheLocal;
}
namespace pellwick::analytics {
class NavigationEventsService;
}

namespace pellwick::services::meta_game::rating {

struct RatingpopupVersion {
    static constexpr const char* Version = "5.0.1";
};

/// How a prompt ended.
enum class MESSAGE_STATE : int32_t {
    OK = 0,
    YES = 1,
    NO = 2,
    RATED = 3,
    REMIND = 4,
    DECLINED = 5,
    CLOSED = 6,
    NOT_SHOWN = 7,
};

/// The texts of the rating dialog.
struct AndroidPopUpOptions {
    std::string appLink;  // the store page; filled in when empty
    std::string title = "Like the Game?";
    std::string message = "Rate US";
    std::string rate = "Rate Now";
    std::string remind = "Ask me later";
    std::string declined = "No, thanks";
};

/// Asks the player to rate the game in its store: at most once a session, and never again once
/// the player has rated or declined ("alreadyRatedApp" in the device store). Rating opens the
/// store page. Lives for the process; a reset starts a new session.
class RatingPopUpService : public services::Service, public services::IServiceWithDependencies {
public:
    static constexpr const char* ALREADY_RATED_CACHE_KEY = "alreadyRatedApp";
    static constexpr const char* ANALYTICS_POPUP_ID = "rating";

    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override { _alreadyShownThisSession = false; }
    std::vector<services::ServiceClass> GetDependencyClasses() override;

    bool HasAlreadyRated() const;
    engine::Task<MESSAGE_STATE> ShowRatePopUp(std::string location);
    engine::Task<MESSAGE_STATE> ShowRatePopUp(std::string location, AndroidPopUpOptions options);
    engine::Task<MESSAGE_STATE> ShowOnAndroid(AndroidPopUpOptions options);

private:
    REFLECT(RatingPopUpService);
    engine::Ref<data::DataCacheLocal> _dataCache;
    engine::Ref<analytics::NavigationEventsService> _navigationEvents;
    bool _alreadyShownThisSession = false;
};

/// One prompt: shows the dialog and waits for the pressed button, which the dialog sends as
/// text to `OnRatePopUpCallBack` of the object named "AndroidRateUsPopUp": "1" is remind me
/// later, "2" declined, anything else rated (which opens the store page). Only the first
/// answer counts; the object goes with it.
class AndroidRateUsPopUp : public engine::Behaviour {
public:
    static constexpr const char* ObjectName = "AndroidRateUsPopUp";
    /// The store page: a fixed prefix and the application's identifier.
    static std::string StorePageAddress();

    static engine::Task<MESSAGE_STATE> Create();
    static engine::Task<MESSAGE_STATE> Create(AndroidPopUpOptions options);
    void OnRatePopUpCallBack(std::string buttonIndex);

private:
    REFLECT(AndroidRateUsPopUp);
    std::string _appLink;
    engine::CompletionSource<MESSAGE_STATE> _tcs;
    MESSAGE_STATE _previousMessageState = MESSAGE_STATE::NOT_SHOWN;
};

/// The bridge to the rating dialog. The desktop has no store dialog: its stand-in is the
/// prefab "ui/service/rate_dialog", three buttons that answer "0", "1" or "2".
class AndroidNative {
public:
    static void ShowRateUsPopUp(const std::string& title, const std::string& message,
                                const std::string& rate, const std::string& remind,
                                const std::string& declined);
    static void RedirectToAppStoreRatingPage(const std::string& appLink);
};

/// The stand-in dialog's behaviour: its buttons send their answer to the waiting prompt.
class RateDialogStandIn : public engine::Behaviour {
public:
    void Fill(const std::string& title, const std::string& message, const std::string& rate,
              const std::string& remind, const std::string& declined);
    void Answer(std::string buttonIndex);

private:
    REFLECT(RateDialogStandIn);
};

}  // namespace pellwick::services::meta_game::rating

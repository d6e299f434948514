#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/managers/manager.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace platform {
class SupportDesk;
}
namespace game {
class Currency;
}

/// Connects the game to the customer-support partner: at start it installs the partner, logs
/// the player in and sets the language; each time support opens it describes the player to the
/// agent (trophies, gems, league, power, spending and payer level, ids, dates, version and,
/// after a loading failure, the loading state). A manager of the main scene.
class HelpshiftManager : public game::AMonoManager {
public:
    /// A level of spending and the title support sees for it.
    struct PayerLevel {
        int32_t iapAmount = 0;
        std::string payerTitle;
        bool operator<(const PayerLevel& other) const { return iapAmount < other.iapAmount; }
    };

    static constexpr const char* TemporaryHelpshiftUserIdKey = "HELPSHIFT_TEMPORARY_USER_ID";
    static constexpr const char* PlayerNameKey = "playerName";
    /// The loading percentage and error that a conversation opened while the game cannot load
    /// carries, while set: the loading-issue popup sets them as it opens one, and its retry
    /// forgets them.
    static inline std::optional<std::pair<float, std::string>> loadingIssueInfos;

    /// The questions and answers, from the settings' support button. A desktop shows them in the
    /// browser, so a flying message tells the player that the page opened there, or that support
    /// cannot be reached for now.
    void ShowHelpshiftFAQ();
    /// A conversation, from the loading-issue popup.
    void ShowHelpshiftConversation();
    void SetLanguage(const std::string& languageCode);
    /// Sorts the levels from the highest amount down, as they are kept.
    void SortPayerLevels();

    /// The configuration map of an opening, as JSON text.
    std::string BuildConfig();
    /// The first level whose amount the spending reaches, in stored order; the last otherwise.
    static const PayerLevel* GetPayerLevel(const std::vector<PayerLevel>& levels, double spent);
    /// The player's name as support sees it (the manager's own name is `Name`).
    std::string PlayerName() const;
    std::string TemporaryUserId() const;

protected:
    void OnStart() override;

private:
    REFLECT(HelpshiftManager);

    std::string GetUserDetails();
    engine::Task<void> ShowFAQAndTell(std::string configuration);
    /// The SDK taken at start (or at the first opening, should one come before).
    platform::SupportDesk& Sdk();

    engine::Ref<game::Currency> _trophiesCurrency;
    engine::Ref<game::Currency> gemsCurrency;
    std::vector<PayerLevel> _payerLevels;
    std::string apiKey;
    std::string domainName;
    std::string iosAppId;
    std::string androidAppId;
    std::string userDetails;
    platform::SupportDesk* _helpshiftSdk = nullptr;
};

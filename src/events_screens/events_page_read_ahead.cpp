#include "events_screens/events_page_read_ahead.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "engine/assets/asset_database.h"
#include "engine/assets/parsed_files.h"
#include "engine/assets/resources.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "events_screens/event_banners.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::events {
namespace {

// The picker that the events page names.
constexpr const char* BANNER_PICKER = "Events/EventBannerPicker";

void AddOnce(std::vector<std::string>& addresses, const std::string& address) {
    if (!address.empty() && std::ranges::find(addresses, address) == addresses.end())
        addresses.push_back(address);
}

}  // namespace

void EventsPageReadAhead::OnEnable() {
    if (!_done) _reading = ReadAhead(this);
}

void EventsPageReadAhead::OnDisable() { _reading.Stop(); }

std::vector<std::string> EventsPageReadAhead::Addresses() {
    std::vector<std::string> addresses;
    uiflow::UIConfig* config = nullptr;
    if (uiflow::UIFlowManager::ConfigsSet() &&
        uiflow::UIFlowManager::TryGetConfig(uiflow::UIIds::EventsPage, config))
        AddOnce(addresses, config->UIFlowElement());
    if (const auto* picker = engine::Resources::Load<EventBannerPicker>(BANNER_PICKER)) {
        for (const EventBannerPicker::TypeBanner& banner : picker->_typeBanners)
            AddOnce(addresses, banner.bannerPrefab);
        AddOnce(addresses, picker->_previewBannerPrefab);
        AddOnce(addresses, picker->_subEventPreviewBannerPrefab);
    }
    return addresses;
}

engine::Routine EventsPageReadAhead::ReadAhead(EventsPageReadAhead* host) {
    // The bar's own first frames, and those of the page under it, go first.
    if (!host->_waited) {
        co_await engine::WaitRealtime(std::chrono::duration<double>(host->delaySeconds));
        host->_waited = true;
    }
    std::vector<std::shared_ptr<const engine::JsonValue>> documents;
    for (const std::string& address : Addresses()) {
        if (std::ranges::find(host->_read, address) != host->_read.end()) continue;
        const std::vector<engine::ParsedFile> parsed = co_await Read(address);
        if (parsed.empty()) continue;
        host->_read.push_back(address);
        for (const engine::ParsedFile& file : parsed) documents.push_back(file.document);
    }
    // The data assets these files name (the reveal's flight, the rewards' looks) are read too,
    // so that the page's first opening loads them without parsing.
    co_await engine::Resources::ReadAheadAsync(std::move(documents));
    host->_done = true;
}

engine::Task<std::vector<engine::ParsedFile>> EventsPageReadAhead::Read(std::string address) {
    const auto file = engine::AssetDatabase::FileOf(address);
    if (!file) co_return std::vector<engine::ParsedFile>{};
    try {
        co_return co_await engine::ParsedFiles::ReadAsync(*file);
    } catch (const std::exception&) {
        // The page reads it again when it needs it, and reports the fault then.
        co_return std::vector<engine::ParsedFile>{};
    }
}

REGISTER_TYPE(EventsPageReadAhead, engine::Behaviour) {
    type.Field("delaySeconds", &EventsPageReadAhead::delaySeconds, engine::Optional);
}

}  // namespace game::events

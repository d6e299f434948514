#pragma once

#include <string>

#include "engine/async/task.h"
#include "engine/web/web_request.h"

namespace game {

/// What a plain download brought: the text, empty on failure, and how the request ended.
struct DownloadFileResultData {
    std::string content;
    engine::WebResult status = engine::WebResult::InProgress;
};

/// Downloads small files (tables, snapshots) by address.
class DataDownloader {
public:
    /// A GET with a 10-second time-out.
    static engine::Task<DownloadFileResultData> DownloadFileResult(std::string url);
};

}  // namespace game

/*
 * Sends one GET and suspends until it ends; the status is passed on either way, but the body is
 * moved out only on success.
 */
#include "core/data/data_downloader.h"

namespace game {

engine::Task<DownloadFileResultData> DataDownloader::DownloadFileResult(std::string url) {
    engine::WebRequest request = engine::WebRequest::Get(std::move(url));
    request.SetTimeout(10);
    engine::WebResponse response = co_await request.Send();
    DownloadFileResultData result;
    result.status = response.result;
    if (response.IsSuccess()) result.content = std::move(response.body);
    co_return result;
}

}  // namespace game

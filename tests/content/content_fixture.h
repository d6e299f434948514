/*
 * Sets up content tests on a real local server, with a shipped folder and a device cache side by
 * side in one temporary folder. Bundle specs become zip files plus a JSON catalogue that records
 * the hash and size of each; a test then publishes that catalogue on the server, ships it with the
 * game, or both. Configure points the content store at these places, and the suites call it once
 * the shipped catalogue is written. Await runs frames while the server and the workers do their
 * part.
 */
#pragma once

#include <gtest/gtest.h>
#include <zip.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "../engine/storage_test_folder.h"
#include "engine/assets/content_store.h"
#include "engine/async/task.h"
#include "engine/storage/files.h"
#include "engine/text/digest.h"
#include "engine/web/web_routing.h"
#include "localserver/server.h"
#include "support/engine_test.h"

namespace content_testing {

namespace fs = std::filesystem;

/// One bundle to write: its name, entries (name to bytes) and catalogue fields.
struct BundleSpec {
    std::string name;
    // An entry's address is its name without the extension: art/star.svg is loaded as art/star.
    std::map<std::string, std::string> entries;
    std::vector<std::string> labels;
    std::vector<std::string> dependencies;
};

/// The bytes of a zip archive holding the entries, stored without compression.
inline std::string ZipBytes(const std::map<std::string, std::string>& entries,
                            const fs::path& scratch) {
    std::error_code ignored;
    fs::remove(scratch, ignored);
    int code = 0;
    zip_t* archive = zip_open(scratch.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    for (const auto& [name, bytes] : entries) {
        // The last argument leaves the bytes with the caller. libzip reads them only when the
        // archive is closed, so the entries must live until then.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
    }
    // The archive is written out here, so the file can be read back only after this call.
    zip_close(archive);
    std::ifstream in(scratch, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed when this statement ends and
    // the next reader sees it whole.
    std::ofstream(path, std::ios::binary) << bytes;
}

/// A content server (the real local server) with a shipped folder and a device cache.
class ContentTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        served = folder.Path() / "served";
        shipped = folder.Path() / "shipped";
        cache = folder.Path() / "cache";
        fs::create_directories(served);
        fs::create_directories(shipped);
        localserver::ServerOptions options;
        options.dataDir = folder.Path() / "server";
        options.contentDir = served;
        options.remoteDir = folder.Path() / "remote";
        options.secretsFile = folder.Path() / "secrets.json";
        options.threads = 2;
        fs::create_directories(options.remoteDir);
        server = std::make_unique<localserver::Server>(options);
        server->Start();
        // The port is asked for after the start, once the server is listening.
        engine::WebRouting::SetLocalServer(server->Port());
    }
    void TearDown() override {
        // The store, the file faults and the routing are static and would leak into the next test.
        // They are cleared before the server they point to goes away.
        engine::Content::Reset();
        engine::Files::SetFaultHook(nullptr);
        engine::Files::SetDiskFull(false);
        engine::WebRouting::Reset();
        server.reset();
        EngineTest::TearDown();
    }

    /// Writes the bundles into `where` and answers the catalogue that lists them.
    std::string WriteBundles(const fs::path& where, const std::vector<BundleSpec>& bundles,
                             int64_t timestamp) {
        std::string list;
        for (const BundleSpec& spec : bundles) {
            // Every bundle goes through the same scratch file, which ZipBytes removes before it
            // writes.
            const std::string bytes = ZipBytes(spec.entries, folder.Path() / "scratch.zip");
            WriteFile(where / (spec.name + ".zip"), bytes);
            std::string addresses;
            for (const auto& [entry, unused] : spec.entries) {
                const std::string address = entry.substr(0, entry.rfind('.'));
                addresses += (addresses.empty() ? "\"" : ",\"") + address + "\"";
            }
            // Two texts a and b become "a","b", and an empty list becomes nothing, which leaves an
            // empty JSON array. Nothing is escaped, so names must hold no quote or backslash.
            auto quoted = [](const std::vector<std::string>& texts) {
                std::string out;
                for (const auto& text : texts) out += (out.empty() ? "\"" : ",\"") + text + "\"";
                return out;
            };
            list += fmt::format(
                R"({}{{"name":"{}","hash":"{}","size":{},"addresses":[{}],"labels":[{}],)"
                R"("dependencies":[{}]}})",
                list.empty() ? "" : ",", spec.name, engine::ToHex(engine::Sha256(bytes)),
                bytes.size(), addresses, quoted(spec.labels), quoted(spec.dependencies));
        }
        return fmt::format(R"({{"format":1,"id":"test","timestamp":{},"bundles":[{}]}})", timestamp,
                           list);
    }

    /// Publishes a catalogue on the server, with its hash file.
    void Publish(const std::string& catalog) {
        WriteFile(served / "catalog.json", catalog);
        WriteFile(served / "catalog.hash", engine::ToHex(engine::Sha256(catalog)));
    }

    // Unlike Publish, this writes no hash file beside the catalogue.
    void Ship(const std::string& catalog) { WriteFile(shipped / "catalog.json", catalog); }

    void Configure() {
        engine::ContentSettings settings;
        settings.baseUrl = "http://quorvane.localhost/content";
        settings.cacheFolder = cache;
        settings.shippedFolder = shipped;
        engine::Content::Configure(settings);
    }

    /// Runs frames until the task ends, for at most `seconds` of real time.
    template <class T>
    static void Await(const engine::Task<T>& task, double seconds = 20) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The short sleep lets the server and worker threads run between frames.
        while (!task.IsCompleted() && std::chrono::steady_clock::now() < deadline) {
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A failed assertion ends only this function; the calling test goes on.
        ASSERT_TRUE(task.IsCompleted()) << "not done within " << seconds << " s";
    }

    engine::testing::TempFolder folder;
    fs::path served;
    fs::path shipped;
    fs::path cache;
    // Held by pointer so that TearDown can stop it while its folders still exist.
    std::unique_ptr<localserver::Server> server;
};

}  // namespace content_testing

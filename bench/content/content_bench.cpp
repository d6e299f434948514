// Downloading, checking and reading content bundles against the local server, beside a plain
// download of the same file, and what a start with every bundle cached costs.

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <fmt/format.h>

#include "../support/bench_folder.h"
#include "content/fonts/font_atlas_cdn_loader.h"
#include "content/remote/addressable_cdn.h"
#include "content/remote/addressable_cdn_settings.h"
#include "engine/app/loop.h"
#include "engine/assets/content_store.h"
#include "engine/async/workers.h"
#include "engine/base/project_root.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/files.h"
#include "engine/text/digest.h"
#include "engine/text/terms.h"
#include "engine/web/web_request.h"
#include "engine/web/web_routing.h"
#include "localserver/server.h"

namespace {

namespace fs = std::filesystem;

// Drives a task to its end on this thread. Each step tells the loop that 1/60 s has passed
// although the real pause is about 50 microseconds, so loop time and wall time are unrelated here.
// There is no timeout: a task that never completes keeps the benchmark here.
template <class T>
void Pump(const engine::Task<T>& task) {
    while (!task.IsCompleted()) {
        engine::Loop::Step(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

/// Bytes that do not compress.
std::string Noise(size_t size) {
    std::string bytes(size, '\0');
    // The fixed seed gives the same bytes in every run, so archive sizes and digests stay
    // comparable. The sum wraps modulo 2^32, as unsigned arithmetic does. The first step gives 17
    // * 1664525 + 1013904223 = 1042201148.
    uint32_t seed = 17;
    for (char& c : bytes) {
        seed = seed * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat quickly; the
        // lowest one merely alternates. 1042201148 >> 24 is 62, so the first byte is '>'.
        c = char(seed >> 24);
    }
    return bytes;
}

// Packs the entries into an archive at the given path and returns the finished file's bytes, so
// that callers can hash and measure exactly what the server will send.
std::string Zip(const fs::path& file,
                const std::vector<std::pair<std::string, std::string>>& entries) {
    int code = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    for (const auto& [name, bytes] : entries) {
        // The last argument, 0, leaves the buffer with the caller, and libzip does not copy it.
        // The entries must therefore stay alive and unchanged until zip_close.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
    }
    // The archive is compressed and written here, not when entries are added, so the file can be
    // read back only after this call.
    zip_close(archive);
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// A local server serving one folder, a shipped folder and a device cache.
struct ContentRun {
    ContentRun() {
        path = benchsupport::FreshBenchFolder();
        fs::create_directories(path / "served");
        fs::create_directories(path / "shipped");
        localserver::ServerOptions options;
        options.dataDir = path / "server";
        options.contentDir = path / "served";
        options.remoteDir = path / "remote";
        options.secretsFile = path / "secrets.json";
        options.threads = 2;
        fs::create_directories(options.remoteDir);
        server = std::make_unique<localserver::Server>(options);
        server->Start();
        // The port is known once the server has started, so the routing is set last. The
        // quorvane.localhost requests below depend on it.
        engine::WebRouting::SetLocalServer(server->Port());
    }
    ~ContentRun() {
        // The order matters: the store is reset and the workers drained while the server and the
        // folder still exist, as work in flight may use both.
        engine::Content::Reset();
        while (engine::Workers::InFlight() > 0) engine::Loop::Step(1.0 / 60.0);
        engine::WebRouting::Reset();
        // Done by hand because members are destroyed after this body, which would leave the server
        // running over a folder already removed.
        server.reset();
        // With an error code, remove_all reports file errors instead of throwing, and a throw out
        // of a destructor would end the program.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    /// Writes one bundle to the server and a catalogue of it to the shipped folder.
    void Bundle(const std::string& name,
                const std::vector<std::pair<std::string, std::string>>& entries) {
        const std::string bytes = Zip(path / "served" / (name + ".zip"), entries);
        std::string addresses;
        // An address is the entry's name without its extension: big/blob.bin and big/index.txt
        // become "big/blob","big/index". Content::Load is later called with these addresses.
        for (const auto& [entry, unused] : entries)
            addresses +=
                (addresses.empty() ? "\"" : ",\"") + entry.substr(0, entry.rfind('.')) + "\"";
        // The catalogue is rewritten whole with one bundle, so a second call would replace the
        // first. The temporary stream closes at the end of the statement, which puts the text on
        // disk before Configure is called. Names go in unescaped and must hold no quotes or
        // backslashes.
        std::ofstream(path / "shipped" / "catalog.json")
            << fmt::format(R"({{"format":1,"bundles":[{{"name":"{}","hash":"{}","size":{},)"
                           R"("addresses":[{}],"labels":["all"]}}]}})",
                           name, engine::ToHex(engine::Sha256(bytes)), bytes.size(), addresses);
        size = int64_t(bytes.size());
    }
    void Configure() {
        engine::ContentSettings settings;
        settings.baseUrl = "http://quorvane.localhost/content";
        settings.cacheFolder = path / "cache";
        settings.shippedFolder = path / "shipped";
        engine::Content::Configure(settings);
    }
    fs::path path;
    std::unique_ptr<localserver::Server> server;
    // Size in bytes of the last archive written, after compression; the throughput figures are
    // computed from it.
    int64_t size = 0;
};

// The yardstick: a plain GET of the 20 MB file, kept in memory.
void PlainDownloadOf20MB(benchmark::State& state) {
    ContentRun run;
    run.Bundle("big", {{"big/blob.bin", Noise(20u << 20)}});
    for (auto _ : state) {
        engine::WebRequest request =
            engine::WebRequest::Get("http://quorvane.localhost/content/big.zip");
        const auto task = request.Send();
        Pump(task);
        benchmark::DoNotOptimize(task.Result().body.size());
    }
    state.SetBytesProcessed(state.iterations() * run.size);
}
// Real time is used because the thread sleeps in Pump while the transfer runs, and its CPU time
// would leave that waiting out.
BENCHMARK(PlainDownloadOf20MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The content store's download of the same file: written to disk as it comes, checked by its
// SHA-256 and as an archive, moved into the cache, then opened and a small entry read.
void BundleDownloadAndOpenOf20MB(benchmark::State& state) {
    ContentRun run;
    run.Bundle("big", {{"big/blob.bin", Noise(20u << 20)}, {"big/index.txt", "blob"}});
    run.Configure();
    for (auto _ : state) {
        state.PauseTiming();
        // Empties the store outside the timed part, so that every iteration downloads the bundle
        // again.
        engine::Content::ClearAll();
        state.ResumeTiming();
        // "all" is the label that Bundle writes into the catalogue, so this covers the whole
        // archive.
        auto download = engine::Content::DownloadDependencies({"all"}, false);
        const auto done = download->Completion();
        Pump(done);
        if (download->Status() != engine::ContentStatus::Succeeded) state.SkipWithError("failed");
        download->Release();
        // Unloading first keeps the opening of the archive and the read of its small entry inside
        // the measurement.
        engine::Content::UnloadAll();
        benchmark::DoNotOptimize(engine::Content::Load("big/index")->bytes.size());
    }
    state.SetBytesProcessed(state.iterations() * run.size);
}
BENCHMARK(BundleDownloadAndOpenOf20MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// A text table of 5,000 terms read from its bundle and imported.
void TextTableOf5000TermsFromABundle(benchmark::State& state) {
    ContentRun run;
    std::string csv = "key,English [en],Français [fr]\n";
    for (int i = 0; i < 5000; ++i)
        csv += fmt::format("TERM_{},\"Text number {}, in English\",\"Texte numéro {}\"\n", i, i, i);
    run.Bundle("texts", {{"texts/table.csv", csv}});
    // Nothing is downloaded in this benchmark: the archive is placed beside its catalogue in the
    // shipped folder for Load to find.
    fs::copy_file(run.path / "served" / "texts.zip", run.path / "shipped" / "texts.zip");
    run.Configure();
    for (auto _ : state) {
        // Both the loaded content and the imported terms are dropped, so each iteration reads and
        // imports the table anew.
        engine::Content::UnloadAll();
        engine::Terms::ClearImported();
        const auto entry = engine::Content::Load("texts/table");
        if (!engine::Terms::ImportCsv(entry->bytes, "Game").empty()) state.SkipWithError("import");
    }
    benchmark::DoNotOptimize(engine::Terms::Get("TERM_4999"));
}
BENCHMARK(TextTableOf5000TermsFromABundle)->Unit(benchmark::kMillisecond);

// What a start with every bundle of the game cached adds: reading the catalogues, asking the
// server whether a newer one exists, measuring
// what the mandatory content still needs, loading the language's font label and preloading
// the labels. The baseline, a start without downloadable content, does none of it.
void StartWithEveryBundleCached(benchmark::State& state) {
    ContentRun run;
    engine::DataFolder::Open(run.path / "saves");
    const fs::path assets = engine::ProjectRoot() / "assets";
    engine::ContentSettings settings;
    settings.cacheFolder = run.path / "cache";
    settings.shippedFolder = assets / "content" / "shipped";
    fs::create_directories(settings.cacheFolder);
    const fs::path served = assets / "remote" / "content" / "content";
    for (const auto& file : fs::directory_iterator(served)) {
        if (file.path().extension() != ".zip") continue;
        // The cache is filled by hand: each archive gets a companion file, its full name plus
        // .sha256, holding the hex digest of its bytes.
        fs::copy_file(file.path(), settings.cacheFolder / file.path().filename());
        const std::string bytes = *engine::Files::Read(file.path());
        engine::Files::WriteAtomic(
            settings.cacheFolder / (file.path().filename().string() + ".sha256"),
            engine::ToHex(engine::Sha256(bytes)));
    }
    fs::copy_file(served / "catalog.json", settings.cacheFolder / "catalog.json");
    // The server offers the same catalogue hash as the cached catalogue's, so the update check
    // should come back empty; the loop skips with an error if it does not.
    fs::copy_file(served / "catalog.hash", run.path / "served" / "catalog.hash");
    settings.baseUrl = "http://quorvane.localhost/content";
    auto* settingsAsset = game::addressables_cdn::AddressableCDN::Settings();
    for (auto _ : state) {
        // Reset and Configure together make each iteration begin like a new start, with no
        // catalogue or asset kept from the last one.
        engine::Content::Reset();
        engine::Content::Configure(settings);
        const auto check = engine::Content::CheckForCatalogUpdates();
        Pump(check);
        if (!check.Result().empty()) state.SkipWithError("the cached catalogue is not current");
        const auto mandatory = game::addressables_cdn::AddressableCDN::GetAssetsToDownload(
            settingsAsset->GetMandatoryDownloadAssets(true), settingsAsset->MandatoryLabelToLoad());
        // A size of zero shows that the store accepted the prepared cache; otherwise the figure
        // would not describe a fully cached start.
        if (engine::Content::DownloadSize(mandatory) != 0) state.SkipWithError("not cached");
        for (const std::string& address : engine::Content::AddressesOf("font_latin"))
            benchmark::DoNotOptimize(engine::Content::LoadAsset(address));
        for (const auto& label : settingsAsset->GetPreloadLabels())
            for (const std::string& address : engine::Content::AddressesOf(label.labelString))
                benchmark::DoNotOptimize(engine::Content::LoadAsset(address));
    }
    // Content is reset before the data folder closes, and both happen before the run's destructor
    // deletes the directory beneath them.
    engine::Content::Reset();
    engine::DataFolder::Close();
}
BENCHMARK(StartWithEveryBundleCached)->Unit(benchmark::kMillisecond);

}  // namespace

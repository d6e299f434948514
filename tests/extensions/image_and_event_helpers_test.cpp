/*
 * Exercises helpers around cancellation, colours, textures, events and awaiting engine operations.
 * The texture test builds small images in memory and reads single pixels back. The await tests use
 * a fixture that writes a tiny scene project to a temporary folder and makes it the asset root,
 * then drive the load by running frames. The request test completes its task by hand, so no
 * network is involved.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/async/completion_source.h"
#include "engine/async/task.h"
#include "engine/base/log.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "extensions/events/persistent_events.h"
#include "extensions/image/color_extensions.h"
#include "extensions/image/image_extensions.h"
#include "extensions/tasks/async_operation_extensions.h"
#include "extensions/tasks/cancellation_token_extensions.h"
#include "support/engine_test.h"

namespace pellwick::extensions {
namespace {

using engine::render::Color;
using engine::render::Image;
using engine::render::Texture;

// Collects the warnings logged while the action runs and ignores other kinds of entries. The sink
// refers to a local vector, so it must be gone before the function returns.
std::vector<std::string> Warnings(const std::function<void()>& action) {
    std::vector<std::string> warnings;
    const int sink = engine::Log::AddSink([&warnings](const engine::LogEntry& entry) {
        if (entry.kind == engine::LogKind::Warning) warnings.emplace_back(entry.text);
    });
    action();
    engine::Log::RemoveSink(sink);
    return warnings;
}

TEST(CancellationTokenExtensions, CancelAndDisposeWithoutFailingOnDisposedSources) {
    CancellationTokenExtensions::SafeCancel(nullptr);
    CancellationTokenExtensions::SafeDispose(nullptr);

    engine::CancellationSource source;
    int cancellations = 0;
    const auto registration = source.Token().Register([&cancellations] { ++cancellations; });
    // Repeated calls stay silent here and the callback runs once, since this source was cancelled
    // before it was disposed.
    EXPECT_TRUE(Warnings([&] {
                    CancellationTokenExtensions::SafeCancel(&source);
                    CancellationTokenExtensions::SafeCancel(&source);
                    CancellationTokenExtensions::SafeDispose(&source);
                    CancellationTokenExtensions::SafeDispose(&source);
                }).empty());
    EXPECT_EQ(cancellations, 1);
    EXPECT_TRUE(source.IsDisposed());

    // This source is disposed without having been cancelled, and that is the case in which both
    // helpers warn instead of throwing.
    engine::CancellationSource disposed;
    disposed.Dispose();
    EXPECT_EQ(Warnings([&] { CancellationTokenExtensions::SafeCancel(&disposed); }),
              std::vector<std::string>{
                  "Attempt to request cancellation when the token is already disposed."});
    EXPECT_EQ(
        Warnings([&] { CancellationTokenExtensions::SafeDispose(&disposed); }),
        std::vector<std::string>{
            "Attempt to cancel and dispose cancellation token when the it's already disposed."});
}

TEST(ColorExtensions, DerivesAStableColourOutsideTheBlueToVioletHues) {
    const Color empty = ColorExtensions::GetUniqueColor("");
    EXPECT_FLOAT_EQ(empty.r, 1);
    EXPECT_FLOAT_EQ(empty.g, 0.4f);
    EXPECT_FLOAT_EQ(empty.b, 0.4f);
    EXPECT_EQ(ColorExtensions::GetUniqueColor("speed"), ColorExtensions::GetUniqueColor("speed"));
    EXPECT_NE(ColorExtensions::GetUniqueColor("speed"), ColorExtensions::GetUniqueColor("power"));
    for (const char* text :
         {"a", "ab", "Quorvane", "élan", "gadgets", "x1", "x2", "x3", "x4", "x5"}) {
        // At full saturation and value, hue 240 degrees has red 0 and hue 270 has red 0.5, so r
        // below 0.5 with blue at 1 and green at 0 marks the band.
        const Color c = ColorExtensions::GetUniqueColor(text, 1, 1);
        // Pure blue to violet has blue at 1 and green at 0: that band is never produced.
        EXPECT_FALSE(c.b == 1 && c.g == 0 && c.r < 0.5f) << text;
    }
    EXPECT_EQ(ColorExtensions::WithAlpha(Color{0.1f, 0.2f, 0.3f, 1}, 0.5f),
              (Color{0.1f, 0.2f, 0.3f, 0.5f}));
}

TEST(ImageExtensions, EncodesDecodesCopiesAndTints) {
    // Green is given as 200 / 255 so that it is stored as the byte 200, which the tint below
    // halves to exactly 100.
    Image picture(4, 2, Color{1, 200.0f / 255, 1, 0.5f});
    // One black pixel in the far corner acts as a marker: it shows whether encoding or cutting
    // flips or shifts the picture.
    picture.SetPixel(3, 1, Color{0, 0, 0, 1});
    const auto texture = std::make_shared<Texture>(picture);
    const std::vector<uint8_t> bytes = ImageExtensions::GetBytes(*texture);
    const auto loaded = ImageExtensions::LoadTexture(&bytes);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Width(), 4);
    EXPECT_EQ(loaded->GetImage().Pixel(3, 1), picture.Pixel(3, 1));
    // Null input gives null, while bytes that are no picture throw, so a caller can tell the two
    // apart.
    EXPECT_EQ(ImageExtensions::LoadTexture(nullptr), nullptr);
    const std::vector<uint8_t> junk = {1, 2, 3};
    EXPECT_THROW(ImageExtensions::LoadTexture(&junk), engine::render::ImageError);
    EXPECT_THROW(ImageExtensions::GetBytes(Texture(Image())), std::runtime_error);

    const auto part =
        ImageExtensions::DecompressTexture2D(texture.get(), TextureRect{2.7f, 1, 2, 1});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->Width(), 2);
    EXPECT_EQ(part->GetImage().Pixel(1, 0), picture.Pixel(3, 1));

    // The tint has alpha 0, yet the picture's own alpha must survive: only the three colour
    // channels are multiplied.
    const auto tinted = ImageExtensions::Colorize(texture, Color{1, 0.5f, 0, 0});
    const uint8_t* pixel = tinted->GetImage().Row(0);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 100) << "green halved";
    EXPECT_EQ(pixel[2], 0) << "blue cleared";
    EXPECT_EQ(pixel[3], picture.Row(0)[3]) << "alpha kept";
    EXPECT_EQ(texture->GetImage().Row(0)[1], 200) << "the source is untouched";
    EXPECT_EQ(ImageExtensions::Colorize(nullptr, Color{}), nullptr);

    Texture page(Image(8, 8, Color{0, 0, 1, 1}));
    engine::render::Sprite whole;
    whole.region = {&page, 0, 0, 8, 4};
    // A region as wide as the page gets the page without a copy, even though it is only half as
    // high. The page is a local here, so the returned pointer must not own it and is good only as
    // long as the page lives.
    EXPECT_EQ(ImageExtensions::GetSpecificTexture(&whole).get(), &page) << "the page itself";
    engine::render::Sprite corner;
    corner.region = {&page, 2, 2, 3, 3};
    const auto copy = ImageExtensions::GetSpecificTexture(&corner);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), &page);
    EXPECT_EQ(copy->Width(), 3);
    // Ignores the sprite's region and copies the whole page, so the width is 8 and not 3.
    EXPECT_EQ(ImageExtensions::DecompressFullTexture2D(&corner)->Width(), 8);
    EXPECT_EQ(ImageExtensions::GetSpecificTexture(nullptr), nullptr);

    engine::render::NullRenderer nothingDrawn;
    EXPECT_EQ(ImageExtensions::GetTexture2D(nullptr), nullptr);
    EXPECT_THROW(ImageExtensions::GetTexture2D(&nothingDrawn), std::logic_error);
}

TEST(PersistentEvents, CallTheirListenersWithTheArgument) {
    IntEvent scored;
    int total = 0;
    // The listeners write to locals by reference, so the events must not be invoked after those
    // are gone.
    scored.Add(engine::Forever, "total", [&total](int32_t points) { total += points; });
    scored.Invoke(5);
    ListStringEvent named;
    std::vector<std::string> seen;
    named.Add(engine::Forever, "seen", [&seen](std::vector<std::string> names) { seen = names; });
    named.Invoke({"a", "b"});
    EXPECT_EQ(total, 5);
    EXPECT_EQ(seen.size(), 2u);
}

class SceneLoadAwaitTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Remembers the asset root, which is shared by the whole process, so that TearDown can put
        // it back for other tests.
        _previous = engine::AssetDatabase::Root();
        _root = std::filesystem::temp_directory_path() / ("qv-await-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_root / "scenes");
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete on disk before the asset database is pointed at them.
        std::ofstream(_root / "scenes/build.yaml") << "scenes: [scenes/Lobby]\n";
        std::ofstream(_root / "scenes/Lobby.yaml") << "objects:\n  - {name: Host}\n";
        engine::AssetDatabase::SetRoot(_root);
        engine::AssetDatabase::Install();
    }
    void TearDown() override {
        // Restores the root before deleting the folder, so the database never points at a removed
        // directory.
        engine::AssetDatabase::SetRoot(_previous);
        std::filesystem::remove_all(_root);
        EngineTest::TearDown();
    }
    std::filesystem::path _previous, _root;
};

// Takes the load by value: the coroutine's frame then holds its own reference and keeps the load
// alive while it is suspended.
engine::Task<std::string> LoadAndName(std::shared_ptr<engine::SceneLoad> load) {
    co_await EngineAsyncOperationExtensions::GetAwaiter(load);
    co_return load->GetScene()->Name();
}

TEST_F(SceneLoadAwaitTest, AwaitingALoadGoesOnWhenTheEngineReportsItDone) {
    auto load = engine::SceneManager::LoadScene("Lobby");
    const engine::Task<std::string> named = LoadAndName(load);
    // No frame has run since the load began, so the coroutine must be waiting at this point. The
    // frames run next are what let it finish.
    EXPECT_FALSE(EngineAsyncOperationExtensions::GetAwaiter(load).IsCompleted());
    RunFrames(4);
    ASSERT_TRUE(named.IsSucceeded());
    EXPECT_EQ(named.Result(), "Lobby");
    const engine::Task<std::string> again = LoadAndName(load);
    EXPECT_TRUE(again.IsSucceeded()) << "a finished load goes on at once";
    int continued = 0;
    // On a finished load the callback runs during this call, without another frame.
    EngineAsyncOperationExtensions::GetAwaiter(load).OnCompleted([&continued] { ++continued; });
    EXPECT_EQ(continued, 1);
}

engine::Task<long> StatusOf(engine::Task<engine::WebResponse> sent) {
    const engine::WebResponse response = co_await EngineAsyncOperationExtensions::GetAwaiter(sent);
    co_return response.status;
}

TEST_F(SceneLoadAwaitTest, AwaitingARequestAnswersItsResponse) {
    // Stands in for a transfer, so that the test decides when the response arrives.
    engine::CompletionSource<engine::WebResponse> transfer;
    const engine::Task<long> status = StatusOf(transfer.Task());
    int continued = 0;
    EngineAsyncOperationExtensions::GetAwaiter(transfer.Task()).OnCompleted([&continued] {
        ++continued;
    });
    EXPECT_FALSE(status.IsCompleted());
    engine::WebResponse response;
    response.status = 204;
    // The coroutine and the callback both wait on this one task, and both must have gone on once
    // the result is set, as no frame is run before the checks.
    transfer.TrySetResult(response);
    EXPECT_EQ(status.Result(), 204);
    EXPECT_EQ(continued, 1);
}

}  // namespace
}  // namespace pellwick::extensions

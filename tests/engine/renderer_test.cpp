#include "engine/render/renderer.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include "../support/allocation_counter.h"
#include "../support/offscreen_gl.h"
#include "engine/render/texture.h"
#include "engine/render/texture_atlas.h"
#include "engine/render/world_frame.h"

#include <algorithm>
#include <memory>
#include <vector>

extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace engine::render {
namespace {

// The bytes the heap holds for the program, where the software GL keeps its textures.
size_t HeapInUse() {
    if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

TEST(GlRenderer, DrawsClippedQuadsAndReadsThemBack) {
    auto& gl = testsupport::OffscreenGl::At(64, 48);
    TextureAtlas atlas(256);
    Image red(8, 8, Color::Rgb(0xFF0000));
    const AtlasRegion redRegion = atlas.Add(red);
    DrawList list;
    list.AddRect({0, 0, 32, 48}, atlas.White(), Color::Rgb(0x00FF00), {});
    // Half of this quad lies outside its clip rectangle and must not be drawn.
    list.AddRect({32, 0, 32, 24}, redRegion, {1, 1, 1, 1}, {0, 0, 48, 48});
    list.AddRect({0, 24, 64, 24}, atlas.White(), Color::Rgb(0x0000FF, 0.5f), {});
    EXPECT_EQ(list.Batches().size(), 1u) << "one page, one batch";

    gl.renderer->BeginFrame(64, 48, Color::Rgb(0x000000));
    gl.renderer->DrawUi(list);
    const Image picture = gl.renderer->ReadPixels();
    ASSERT_EQ(picture.Width(), 64);
    ASSERT_EQ(picture.Height(), 48);
    const auto near = [](Color a, Color b) {
        return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f &&
               std::abs(a.b - b.b) < 0.02f;
    };
    EXPECT_TRUE(near(picture.Pixel(10, 10), {0, 1, 0, 1}));
    EXPECT_TRUE(near(picture.Pixel(40, 10), {1, 0, 0, 1}));
    EXPECT_TRUE(near(picture.Pixel(56, 10), {0, 0, 0, 1})) << "clipped away";
    EXPECT_TRUE(near(picture.Pixel(10, 40), {0, 0.5f, 0.5f, 1})) << "half blue over green";
    EXPECT_EQ(gl.renderer->Stats().drawCalls, 1);
}

TEST(GlRenderer, QuadsOnSeveralPagesShareOneCallUpToFourPages) {
    auto& gl = testsupport::OffscreenGl::At(80, 16);
    // Five atlases of one colour each: each quad samples another texture.
    const uint32_t colours[5] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF};
    std::vector<std::unique_ptr<TextureAtlas>> pages;
    DrawList first, second;
    for (int i = 0; i < 5; ++i) {
        auto& atlas = *pages.emplace_back(std::make_unique<TextureAtlas>(64));
        const AtlasRegion region = atlas.Add(Image(8, 8, Color::Rgb(colours[i])));
        // Two lists, as two canvases keep them, joined for the frame.
        (i < 3 ? first : second)
            .AddRect({16.0f * static_cast<float>(i), 0, 16, 16}, region, {1, 1, 1, 1}, {});
    }
    EXPECT_EQ(first.Batches().size(), 1u);
    DrawList frame;
    frame.Append(first);
    frame.Append(second);
    // The second list's batch would make five textures: it starts a batch of its own.
    ASSERT_EQ(frame.Batches().size(), 2u) << "four textures a batch";
    EXPECT_EQ(frame.Batches()[0].textureCount, 3);
    DrawList one;
    for (int i = 0; i < 5; ++i) {
        one.AddRect({0, 0, 1, 1}, pages[static_cast<size_t>(i)]->White(), {1, 1, 1, 1}, {});
    }
    ASSERT_EQ(one.Batches().size(), 2u);
    EXPECT_EQ(one.Batches()[0].textureCount, 4);

    gl.renderer->BeginFrame(80, 16, Color::Rgb(0x000000));
    gl.renderer->DrawUi(frame);
    const Image picture = gl.renderer->ReadPixels();
    EXPECT_EQ(gl.renderer->Stats().drawCalls, 2);
    for (int i = 0; i < 5; ++i) {
        const Color shown = picture.Pixel(16 * i + 8, 8);
        const Color wanted = Color::Rgb(colours[i]);
        EXPECT_NEAR(shown.r, wanted.r, 0.02f) << i;
        EXPECT_NEAR(shown.g, wanted.g, 0.02f) << i;
        EXPECT_NEAR(shown.b, wanted.b, 0.02f) << i;
    }
}

TEST(GlRenderer, ACamerasPictureIsSampledInABatchOfItsOwn) {
    auto& gl = testsupport::OffscreenGl::At(48, 16);
    TextureAtlas atlas(64);
    const AtlasRegion green = atlas.Add(Image(8, 8, Color::Rgb(0x00FF00)));
    const std::shared_ptr<Texture> picture = Texture::RenderTarget(8, 8);
    const AtlasRegion whole{picture.get(), 0, 0, 8, 8, 0, 0, 1, 1};
    // Atlas, picture, atlas: as a row of a list shows a card's champ between its texts. Joined
    // from two canvases' lists, the picture still keeps to itself.
    DrawList row, after;
    row.AddRect({0, 0, 16, 16}, green, {1, 1, 1, 1}, {});
    row.AddRect({16, 0, 16, 16}, whole, {1, 1, 1, 1}, {});
    after.AddRect({32, 0, 16, 16}, green, {1, 1, 1, 1}, {});
    DrawList frame;
    frame.Append(row);
    frame.Append(after);
    ASSERT_EQ(frame.Batches().size(), 3u);
    EXPECT_EQ(frame.Batches()[1].textureCount, 1);
    EXPECT_EQ(frame.Batches()[1].FirstTexture(), picture.get());

    gl.renderer->BeginTargetFrame(*picture, Color::Rgb(0xFF0000));
    gl.renderer->BeginFrame(48, 16, Color::Rgb(0x000000));
    gl.renderer->DrawUi(frame);
    const Image shown = gl.renderer->ReadPixels();
    EXPECT_EQ(gl.renderer->Stats().drawCalls, 3);
    const uint32_t wanted[3] = {0x00FF00, 0xFF0000, 0x00FF00};
    for (int i = 0; i < 3; ++i) {
        const Color pixel = shown.Pixel(16 * i + 8, 8);
        const Color expected = Color::Rgb(wanted[i]);
        EXPECT_NEAR(pixel.r, expected.r, 0.02f) << i;
        EXPECT_NEAR(pixel.g, expected.g, 0.02f) << i;
    }
}

// Draws each region of `atlas` at its own size, side by side along the top row.
Image DrawRegions(Renderer& renderer, const std::vector<AtlasRegion>& regions) {
    DrawList list;
    float x = 0;
    for (const AtlasRegion& region : regions) {
        list.AddRect({x, 0, static_cast<float>(region.width), static_cast<float>(region.height)},
                     region, {1, 1, 1, 1}, {});
        x += static_cast<float>(region.width);
    }
    renderer.BeginFrame(64, 16, Color::Rgb(0x203040));
    renderer.DrawUi(list);
    return renderer.ReadPixels();
}

// The pixels of one region of a page, as an image of its own.
Image Cut(const Image& page, const AtlasRegion& region) {
    Image part(region.width, region.height);
    for (int y = 0; y < region.height; ++y) {
        for (int x = 0; x < region.width; ++x)
            part.SetPixel(x, y, page.Pixel(region.x + x, region.y + y));
    }
    return part;
}

TEST(GlRenderer, AHoldingRendererDrawsPagesFromTheGpuAloneAndGivesThePixelsBackAsItGoes) {
    auto& gl = testsupport::OffscreenGl::At(64, 16);
    // The same pictures in two atlases: one drawn as ever, one by a renderer that holds pixels.
    // Half-transparent ones too, which the GPU keeps premultiplied.
    TextureAtlas kept(64), held(64);
    const Image pictures[] = {
        Image(8, 8, Color::Rgb(0xFF4D5E)), Image(6, 10, Color::Rgb(0x4CD964, 0.5f)),
        Image(12, 4, Color::Rgb(0x3FA9F5, 0.2f)), Image(5, 5, Color::Rgb(0xFFC933, 0.7f))};
    std::vector<AtlasRegion> keptRegions{kept.Add(pictures[0])}, heldRegions{held.Add(pictures[0])};
    auto holder = MakeGlRenderer(/*holdTexturePixels=*/true);
    const auto same = [](const Image& a, const Image& b) {
        return CompareImages(a, b, 0).differingPixels == 0;
    };

    EXPECT_TRUE(same(DrawRegions(*holder, heldRegions), DrawRegions(*gl.renderer, keptRegions)));
    Texture& page = held.Page(0);
    EXPECT_FALSE(page.HasPixels()) << "sent whole once, then held on the GPU alone";
    EXPECT_TRUE(page.GetImage().Empty());
    EXPECT_EQ(page.Width(), 64);
    EXPECT_THROW(page.EditImage(), std::logic_error);

    // A picture added later travels as a patch of itself and its border.
    keptRegions.push_back(kept.Add(pictures[1]));
    heldRegions.push_back(held.Add(pictures[1]));
    ASSERT_EQ(page.PendingPatches().size(), 1u);
    EXPECT_TRUE(same(DrawRegions(*holder, heldRegions), DrawRegions(*gl.renderer, keptRegions)));
    EXPECT_EQ(holder->Stats().uploadedPixels, 8 * 12);
    EXPECT_TRUE(page.PendingPatches().empty());
    const Image readBack = holder->ReadTexture(page);
    EXPECT_TRUE(same(Cut(readBack, heldRegions[0]), pictures[0])) << "opaque pixels come back";
    EXPECT_LT(CompareImages(Cut(readBack, heldRegions[1]), pictures[1], 1).differingPixels, 1)
        << "translucent ones within a step";

    // An emptied page takes new pictures over the old ones, and forgets patches not yet sent.
    held.Add(pictures[2]);
    kept.Add(pictures[2]);
    held.Collect({});
    kept.Collect({});
    EXPECT_TRUE(page.PendingPatches().empty());
    keptRegions = {kept.Add(pictures[2])};
    heldRegions = {held.Add(pictures[2])};
    EXPECT_TRUE(same(DrawRegions(*holder, heldRegions), DrawRegions(*gl.renderer, keptRegions)));

    // As the renderer goes, the page gets its pixels back, with the patch it had not sent yet;
    // another renderer then draws it as the holder did.
    keptRegions.push_back(kept.Add(pictures[3]));
    heldRegions.push_back(held.Add(pictures[3]));
    holder.reset();
    ASSERT_TRUE(page.HasPixels());
    EXPECT_TRUE(same(Cut(page.GetImage(), heldRegions[1]), pictures[3]));
    EXPECT_EQ(page.gpuName, 0u);
    EXPECT_TRUE(
        same(DrawRegions(*gl.renderer, heldRegions), DrawRegions(*gl.renderer, keptRegions)));
}

TEST(GlRenderer, APagesFirstUploadSendsItsRowsDownToTheLastInUseAndTheGpuHoldsTheSamePixels) {
    auto& gl = testsupport::OffscreenGl::At(64, 16);
    TextureAtlas kept(256), held(256);
    // Two shelves under the white block's: rows 4 to 13, then 14 to 25, borders included.
    const Image pictures[] = {Image(8, 8, Color::Rgb(0xFF4D5E)),
                              Image(6, 10, Color::Rgb(0x3FA9F5))};
    std::vector<AtlasRegion> keptRegions, heldRegions;
    for (const Image& picture : pictures) {
        keptRegions.push_back(kept.Add(picture));
        heldRegions.push_back(held.Add(picture));
    }
    const Image page = held.Page(0).GetImage();
    auto holder = MakeGlRenderer(/*holdTexturePixels=*/true);

    EXPECT_EQ(
        CompareImages(DrawRegions(*holder, heldRegions), DrawRegions(*gl.renderer, keptRegions), 0)
            .differingPixels,
        0);
    EXPECT_EQ(holder->Stats().uploadedPixels, 256 * 26);
    EXPECT_EQ(gl.renderer->Stats().uploadedPixels, 256 * 26);
    EXPECT_EQ(CompareImages(holder->ReadTexture(held.Page(0)), page, 0).differingPixels, 0)
        << "the rows not sent are blank on the GPU, as on the page";
}

TEST(GlRenderer, LinksTheUisProgramForAPageCountOnFirstUseAndKeepsNoCompiledShader) {
    // The shared window's context, current for the renderer made here.
    testsupport::OffscreenGl::At(32, 16);
    // Shaders and programs share one range of names: what a renderer makes comes after this.
    const GLuint first = glCreateShader(GL_VERTEX_SHADER);
    glDeleteShader(first);
    auto renderer = MakeGlRenderer();
    std::vector<std::unique_ptr<TextureAtlas>> pages;
    DrawList onePage, threePages;
    for (int i = 0; i < 3; ++i) {
        auto& atlas = *pages.emplace_back(std::make_unique<TextureAtlas>(64));
        if (i == 0) onePage.AddRect({0, 0, 8, 8}, atlas.White(), {1, 1, 1, 1}, {});
        threePages.AddRect({8.0f * float(i), 0, 8, 8}, atlas.White(), {1, 1, 1, 1}, {});
    }
    const auto programsAfter = [&](const DrawList& list) {
        renderer->BeginFrame(32, 16, Color::Rgb(0x000000));
        renderer->DrawUi(list);
        renderer->BeginFrame(32, 16, Color::Rgb(0x000000));
        return renderer->Stats().gpuPrograms;
    };
    const int withOne = programsAfter(onePage);
    EXPECT_EQ(programsAfter(onePage), withOne);
    auto picture = std::make_shared<Texture>(Image(8, 8, Color::Rgb(0xFF4D5E)));
    DrawList alone;
    alone.AddRect({0, 0, 8, 8}, {picture.get(), 0, 0, 8, 8, 0, 0, 1, 1}, {1, 1, 1, 1}, {});
    EXPECT_EQ(programsAfter(alone), withOne);
    picture.reset();
    renderer->FreeReleased();
    EXPECT_EQ(programsAfter(onePage), withOne) << "a picture let go links no program of more pages";
    EXPECT_EQ(programsAfter(threePages), withOne + 1) << "the three pages' program, once needed";
    EXPECT_EQ(programsAfter(threePages), withOne + 1);

    int shaders = 0;
    for (GLuint name = first + 1; name < first + 200; ++name) shaders += glIsShader(name);
    EXPECT_EQ(shaders, 0) << "a linked program keeps no shader it was linked from";
    renderer.reset();
}

TEST(GlRenderer, LargeTexturesLetGoGiveTheHeapsFreeMemoryBackAFrameLaterAndSmallOnesDoNot) {
    auto& gl = testsupport::OffscreenGl::At(16, 16);
    Renderer& renderer = *gl.renderer;
    // Pages of a megapixel (4 MB of colour) and of 64 x 64 pixels, each drawn once and let go.
    const std::pair<int, bool> cases[] = {{1024, true}, {64, false}};
    for (const auto& [side, returned] : cases) {
        auto texture = std::make_shared<Texture>(Image(side, side, Color::Rgb(0xFFC933)));
        DrawList list;
        list.AddRect({0, 0, 16, 16}, {texture.get(), 0, 0, side, side, 0, 0, 1, 1}, {1, 1, 1, 1},
                     {});
        renderer.BeginFrame(16, 16, Color::Rgb(0x000000));
        renderer.DrawUi(list);
        renderer.EndFrame();
        texture.reset();
        renderer.BeginFrame(16, 16, Color::Rgb(0x000000));
        EXPECT_EQ(renderer.Stats().freedTexturePixels, int64_t(side) * side) << side;
        EXPECT_FALSE(renderer.Stats().returnedFreeMemory)
            << side << ": the driver may still hold it";
        renderer.EndFrame();
        renderer.BeginFrame(16, 16, Color::Rgb(0x000000));
        EXPECT_EQ(renderer.Stats().returnedFreeMemory, returned) << side;
        renderer.EndFrame();
        renderer.BeginFrame(16, 16, Color::Rgb(0x000000));
        EXPECT_FALSE(renderer.Stats().returnedFreeMemory) << side << ": once only";
        renderer.EndFrame();
    }
}

TEST(GlRenderer, ATextureLetGoWhileNoFrameIsDrawnLeavesTheDriversMemoryAndTheNextFrameDraws) {
    auto& gl = testsupport::OffscreenGl::At(16, 16);
    Renderer& renderer = *gl.renderer;
    // A picture of 16 MB drawn in each slot of a batch of four pages, let go after its frame: a
    // screen that closed under one that stands still.
    for (int slot = 0; slot < DrawBatch::kMaxTextures; ++slot) {
        std::vector<std::unique_ptr<TextureAtlas>> pages;
        auto picture = std::make_shared<Texture>(Image(2048, 2048, Color::Rgb(0xFFC933)));
        DrawList list;
        for (int i = 0; i < DrawBatch::kMaxTextures; ++i) {
            const AtlasRegion region =
                i == slot ? AtlasRegion{picture.get(), 0, 0, 2048, 2048, 0, 0, 1, 1}
                          : pages.emplace_back(std::make_unique<TextureAtlas>(64))->White();
            list.AddRect({4.0f * float(i), 0, 4, 4}, region, {1, 1, 1, 1}, {});
        }
        ASSERT_EQ(list.Batches().size(), 1u);
        renderer.BeginFrame(16, 16, Color::Rgb(0x000000));
        renderer.DrawUi(list);
        renderer.EndFrame();
        gl.window->Present();
        picture.reset();
        const size_t held = HeapInUse();
        renderer.FreeReleased();
        renderer.Finish();
        EXPECT_GE(static_cast<double>(held) - static_cast<double>(HeapInUse()), 15.0 * (1 << 20))
            << "slot " << slot << ": the driver's copy of the picture is gone";
    }

    TextureAtlas atlas(64);
    DrawList green;
    green.AddRect({0, 0, 16, 16}, atlas.White(), Color::Rgb(0x00FF00), {});
    renderer.BeginFrame(16, 16, Color::Rgb(0x000000));
    renderer.DrawUi(green);
    const Color drawn = renderer.ReadPixels().Pixel(8, 8);
    EXPECT_NEAR(drawn.g, 1, 0.02f);
    EXPECT_NEAR(drawn.r, 0, 0.02f);
    renderer.EndFrame();
}

// Textures let go inside a frame, as many as a closing screen drops, are noted in room the
// renderer has ahead, and leave the GPU at the next frame.
TEST(GlRenderer, TexturesLetGoInAFrameAreNotedWithoutAllocating) {
    auto& gl = testsupport::OffscreenGl::At(16, 16);
    Renderer& renderer = *gl.renderer;
    std::vector<std::unique_ptr<TextureAtlas>> pages;
    DrawList list;
    for (int i = 0; i < 16; ++i) {
        pages.push_back(std::make_unique<TextureAtlas>(8));
        list.AddRect({float(i % 4) * 4, float(i / 4) * 4, 4, 4}, pages.back()->White(),
                     {1, 1, 1, 1}, {});
    }
    renderer.BeginFrame(16, 16, Color::Rgb(0x000000));
    renderer.DrawUi(list);
    renderer.EndFrame();
    list.Clear();
    // The first texture to go makes the process's table of target formats.
    {
        Texture made(Image(1, 1));
    }
    size_t allocations = 0;
    {
        const engine::testing::AllocationCounter counter;
        pages.clear();
        allocations = counter.Count();
    }
    if (engine::testing::AllocationCounter::Available()) EXPECT_EQ(allocations, 0u);
    renderer.BeginFrame(16, 16, Color::Rgb(0x000000));
    EXPECT_EQ(renderer.Stats().freedTexturePixels, 16 * 8 * 8);
    renderer.EndFrame();
}

// A red square in front of a green one of the same place, the red drawn first: only the depth
// buffer keeps the red in front. Each is wound both ways, so that no culling hides it.
WorldFrame NearRedThenFarGreen() {
    WorldFrame frame;
    frame.drawSky = false;
    frame.ambient = Color::Rgb(0xFFFFFF);
    for (const auto& [z, color] : {std::pair{0.2f, 0xFF0000FFu}, std::pair{0.6f, 0xFF00FF00u}}) {
        const auto first = static_cast<uint32_t>(frame.lit.vertices.size());
        for (const auto& [x, y] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}})
            frame.lit.vertices.push_back({x, y, z, 0, 0, -1, color});
        for (const uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u, 0u, 2u, 1u, 0u, 3u, 2u})
            frame.lit.indices.push_back(first + i);
    }
    return frame;
}

/// Draws an empty 16 x 16 screen frame and answers the depth pixels the targets then hold.
int64_t DepthAfterAScreenFrame(Renderer& renderer) {
    renderer.BeginFrame(16, 16, Color::Rgb(0x000000));
    renderer.EndFrame();
    return renderer.Stats().targetDepthPixels;
}

// A picture drawn once, or the view of a closed screen, keeps its colour for the canvas and
// lets its depth buffer go; the next frame drawn into it makes the depth again.
TEST(GlRenderer, ATargetNotDrawnSinceTheLastScreenFrameLetsItsDepthGoUntilDrawnAgain) {
    auto& gl = testsupport::OffscreenGl::At(16, 16);
    Renderer& renderer = *gl.renderer;
    const std::shared_ptr<Texture> target = Texture::RenderTarget(32, 16);
    const auto drawTarget = [&] {
        renderer.BeginTargetFrame(*target, Color::Rgb(0x000000));
        renderer.DrawWorld(NearRedThenFarGreen());
    };
    drawTarget();
    EXPECT_EQ(DepthAfterAScreenFrame(renderer), 32 * 16) << "drawn in this frame: its depth stays";
    EXPECT_EQ(DepthAfterAScreenFrame(renderer), 0) << "not drawn since the last screen frame";
    EXPECT_EQ(DepthAfterAScreenFrame(renderer), 0);
    drawTarget();
    EXPECT_EQ(DepthAfterAScreenFrame(renderer), 32 * 16);
    const Color middle = renderer.ReadTexture(*target).Pixel(16, 8);
    EXPECT_GT(middle.r, 0.5f) << "the nearer square stays in front, as a depth buffer keeps it";
    EXPECT_LT(middle.g, 0.2f);
}

// A temporary target (a champ's or the tutorial coach's view) holds an 8-bit stencil beside its
// 24-bit depth, let go and made again with its depth.
TEST(GlRenderer, ATemporaryTargetHoldsAStencilBesideItsDepthEachTimeItsDepthIsMade) {
    auto& gl = testsupport::OffscreenGl::At(16, 16);
    Renderer& renderer = *gl.renderer;
    const std::shared_ptr<Texture> target = Texture::GetTemporary(32, 16);
    const auto drawTarget = [&] {
        renderer.BeginTargetFrame(*target, Color::Rgb(0x000000));
        GLint depth = 0, stencil = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencil);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        EXPECT_EQ(depth, 24);
        EXPECT_EQ(stencil, 8);
        renderer.DrawWorld(NearRedThenFarGreen());
    };
    drawTarget();
    DepthAfterAScreenFrame(renderer);
    ASSERT_EQ(DepthAfterAScreenFrame(renderer), 0)
        << "not drawn since the last screen frame: its depth is gone";
    drawTarget();
    const Color middle = renderer.ReadTexture(*target).Pixel(16, 8);
    EXPECT_GT(middle.r, 0.5f) << "the nearer square stays in front";
    Texture::ReleaseTemporary(target);
}

// A picture let go while the game draws, whatever the last frame's draws had set, costs the
// frame that lets it go no more allocations than a like frame with one more draw call makes (the
// software driver's buffers of a draw): the driver's code for letting it go is made once, early.
TEST(GlRenderer, APictureLetGoBetweenDrawnFramesCostsNoMoreThanOneDraw) {
    if (!testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    auto& gl = testsupport::OffscreenGl::At(16, 16);
    Renderer& renderer = *gl.renderer;
    TextureAtlas atlas(64);
    DrawList page;
    page.AddRect({0, 0, 16, 16}, atlas.White(), Color::Rgb(0x3366FF), {});
    const WorldFrame world = NearRedThenFarGreen();
    // The frame's last draws: the UI's (blending), or the world's (depth and culling).
    const std::pair<const char*, bool> cases[] = {{"ui", false}, {"world", true}};
    const auto frame = [&](bool worldLast, const DrawList* extra) {
        renderer.BeginFrame(16, 16, Color::Rgb(0x000000));
        renderer.DrawUi(page);
        if (extra) renderer.DrawUi(*extra);
        if (worldLast) renderer.DrawWorld(world);
        renderer.EndFrame();
        gl.window->Present();
    };
    const auto counted = [&](bool worldLast, std::shared_ptr<Texture> goes, const DrawList* extra) {
        const testing::AllocationCounter counter;
        goes.reset();
        frame(worldLast, extra);
        return counter.Count();
    };
    for (const auto& [name, worldLast] : cases) {
        for (int i = 0; i < 3; ++i) frame(worldLast, nullptr);
        auto picture = std::make_shared<Texture>(Image(8, 8, Color::Rgb(0xFF4D5E)));
        DrawList shown;
        shown.AddRect({0, 0, 8, 8}, {picture.get(), 0, 0, 8, 8, 0, 0, 1, 1}, {1, 1, 1, 1}, {});
        frame(worldLast, &shown);
        const size_t oneMoreDraw = counted(worldLast, nullptr, &page);
        const size_t lettingGo = counted(worldLast, std::move(picture), nullptr);
        EXPECT_LE(lettingGo, oneMoreDraw) << name;
    }
}

TEST(NullRenderer, CountsWorkButGivesNoPicture) {
    NullRenderer renderer;
    DrawList list;
    TextureAtlas atlas(64);
    list.AddRect({0, 0, 10, 10}, atlas.White(), {}, {});
    renderer.BeginFrame(10, 10, {});
    renderer.DrawUi(list);
    EXPECT_EQ(renderer.Stats().triangles, 2);
    EXPECT_FALSE(renderer.Draws());
    EXPECT_THROW(renderer.ReadPixels(), std::logic_error);
}

}  // namespace
}  // namespace engine::render

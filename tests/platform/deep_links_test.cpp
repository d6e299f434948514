/*
 * Follows a link from its text to the game's signal: the rules that accept or refuse it, the link
 * given at launch, and the socket through which a second start passes its link to the running
 * game. Send returns once the channel has accepted or refused the text, while an accepted link
 * waits in the main thread's queue until Drain, which stands for the start of a frame. For that
 * reason the tests drain before they look at what was raised. Several also drain at their start,
 * to begin with an empty queue. Each channel test uses its own temporary folder, since the folder
 * decides which game a link reaches.
 */
#include "platform/deep_links.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/async/main_thread.h"
#include "engine/storage_test_folder.h"
#include "platform/link_channel.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

/// The links a `DesktopDeepLinks` raised.
struct Heard {
    // The listener keeps this object's address and is not removed here, so a Heard must not be
    // moved or copied, and no link may be raised once it is gone.
    explicit Heard(DeepLinks& links) {
        links.OnLinkActivated().Add(engine::Forever, "heard",
                                    [this](const std::string& link) { raised.push_back(link); });
    }
    std::vector<std::string> raised;
};

// A link the game cannot open is refused with the reason: its scheme, its length, its bytes, its
// escapes and what they spell. Unknown hosts and paths are the game's to judge.
TEST(DeepLinks, TakesOnlyTheGamesOwnLinksAndSaysWhyNot) {
    // These are fragments looked for inside the refusal, so the wording around them may change
    // freely.
    const std::string scheme = "not a link of the scheme", length = "longer than",
                      space = "a space or a control", escape = "not followed by two hex digits",
                      hidden = "a control, invisible or direction character";
    // An empty reason marks a link that is accepted. The scheme is matched without regard to case
    // and needs no slashes after its colon. Escapes are judged by the bytes they spell: %C0%AE is
    // well-formed hex, but those bytes are not valid UTF-8, so it is refused like a broken escape.
    // The text of the length case is the limit plus the 11 bytes of its prefix.
    const std::pair<std::string, std::string> cases[] = {
        {"quorvane://link?socialId=abc", ""},
        {"QUORVANE://link", ""},
        {"quorvane:link", ""},
        {"quorvane://", ""},
        {"quorvane://nowhere/at/all?x=1", ""},
        {"quorvane://link?socialId=Zo%C3%AB", ""},
        {"quorvane://link?name=%E6%9D%8E", ""},
        {"quorvane", scheme},
        {"quorvanex://link", scheme},
        {"https://quorvane.localhost/", scheme},
        {"", scheme},
        {"quorvane://link?a=b c", space},
        {"quorvane://link\n--help", space},
        {"quorvane://" + std::string(DeepLinks::MaxLinkBytes, 'a'), length},
        {"quorvane://link?socialId=%ZZ", escape},
        {"quorvane://link?socialId=abc%", escape},
        {"quorvane://link?socialId=abc%4", escape},
        {"quorvane://link?socialId=%C0%AE", escape},
        {"quorvane://link?socialId=%FF%FE", escape},
        {"quorvane://link?socialId=\xFF", "not UTF-8"},
        {"quorvane://link?socialId=%00", hidden},
        {"quorvane://link?socialId=%1B%5B31m", hidden},
        {"quorvane://link?socialId=a\u200Fb", hidden},
        {"quorvane://link?socialId=a%E2%80%AEb", hidden},
        {"quorvane://link?socialId=a%EF%BB%BFb", hidden},
    };
    for (const auto& [text, reason] : cases) {
        const std::optional<std::string> refusal = DeepLinks::Refusal(text);
        EXPECT_EQ(DeepLinks::IsGameLink(text), reason.empty()) << text.substr(0, 60);
        // The refusal is tested before it is read, as reading an empty optional would be
        // undefined.
        if (!reason.empty() && refusal)
            EXPECT_NE(refusal->find(reason), std::string::npos) << text << ": " << *refusal;
    }
}

TEST(DesktopDeepLinks, KeepsTheLaunchLinkAndDropsOneThatIsNotTheGames) {
    DesktopDeepLinks launched("quorvane://link?socialId=abc");
    EXPECT_EQ(launched.AbsoluteUrl(), "quorvane://link?socialId=abc");
    EXPECT_EQ(launched.Received(), std::vector<std::string>{"quorvane://link?socialId=abc"});

    // A refused launch link leaves no trace: neither the current address nor the received list
    // takes it.
    DesktopDeepLinks refused("https://example.com/");
    EXPECT_EQ(refused.AbsoluteUrl(), "");
    EXPECT_TRUE(refused.Received().empty());
}

TEST(LinkChannel, HandsASecondStartsLinkToTheGameAtTheStartOfAFrame) {
    engine::testing::TempFolder folder;
    engine::MainThread::Drain();
    DesktopDeepLinks links;
    // The listener is in place before the channel opens, so no link can be raised unheard.
    const Heard heard(links);
    links.Listen(folder.Path());
    ASSERT_TRUE(links.IsListening());
    EXPECT_TRUE(fs::exists(folder.Path() / LinkChannel::SocketFile));

    EXPECT_TRUE(LinkChannel::Send(folder.Path(), "quorvane://link?socialId=abc"));
    EXPECT_TRUE(heard.raised.empty()) << "the channel's thread never raises the signal itself";
    engine::MainThread::Drain();
    EXPECT_EQ(heard.raised, std::vector<std::string>{"quorvane://link?socialId=abc"});
    EXPECT_EQ(links.AbsoluteUrl(), "quorvane://link?socialId=abc");

    // Just the one line break at the end is dropped; a break inside a link is still refused, as
    // the cases above show.
    EXPECT_TRUE(LinkChannel::Send(folder.Path(), "quorvane://link?socialId=def\n"));
    engine::MainThread::Drain();
    EXPECT_EQ(heard.raised.back(), "quorvane://link?socialId=def") << "one ending line break goes";
    EXPECT_EQ(links.Received().size(), 2u);
}

TEST(LinkChannel, RefusesWhatIsNotALinkOfTheGame) {
    engine::testing::TempFolder folder;
    engine::MainThread::Drain();
    DesktopDeepLinks links;
    const Heard heard(links);
    links.Listen(folder.Path());
    // The string with \x01 is split in two because a hex escape takes in every hex digit that
    // follows: written in one piece, the b would become part of it. The last text is four times
    // the largest message, so it breaks the channel's own limit as well as the link's.
    const std::string refused[] = {
        "https://example.com/",
        "",
        "quorvane://a\x01"
        "b",
        "quorvane://" + std::string(DeepLinks::MaxLinkBytes, 'a'),
        "quorvane://" + std::string(LinkChannel::MaxMessageBytes * 4, 'a'),
    };
    for (const std::string& text : refused) {
        EXPECT_FALSE(LinkChannel::Send(folder.Path(), text)) << text.substr(0, 40);
    }
    engine::MainThread::Drain();
    EXPECT_TRUE(heard.raised.empty());
    // Five refusals in a row, an oversized message among them, must not end the channel's thread.
    EXPECT_TRUE(LinkChannel::Send(folder.Path(), "quorvane://link")) << "the channel still serves";
}

TEST(LinkChannel, SendFailsWhenNoGameListens) {
    engine::testing::TempFolder folder;
    // At first there is no socket file at all, so there is nothing to connect to.
    EXPECT_FALSE(LinkChannel::Send(folder.Path(), "quorvane://link"));
    // A socket file left behind by a game that was killed.
    {
        DesktopDeepLinks killed;
        killed.Listen(folder.Path());
    }
    // The first game removed its socket when it went, so a plain file is put in its place: the
    // name exists, but nothing answers behind it.
    std::ofstream(folder.Path() / LinkChannel::SocketFile) << "left over";
    EXPECT_FALSE(LinkChannel::Send(folder.Path(), "quorvane://link"));

    DesktopDeepLinks links;
    links.Listen(folder.Path());
    // Binding a Unix socket fails when the name is already taken, so Listen has to clear the
    // leftover first.
    EXPECT_TRUE(links.IsListening()) << "the next game replaces what was left";
    EXPECT_TRUE(LinkChannel::Send(folder.Path(), "quorvane://link"));
    engine::MainThread::Drain();
}

TEST(LinkChannel, StopsWithItsGameAndRemovesItsSocket) {
    engine::testing::TempFolder folder;
    engine::MainThread::Drain();
    // The links object is held by pointer so that the test can destroy it while a link is still
    // queued.
    auto links = std::make_unique<DesktopDeepLinks>();
    links->Listen(folder.Path());
    ASSERT_TRUE(LinkChannel::Send(folder.Path(), "quorvane://link"));
    // The game goes before the frame that would have raised the link.
    links.reset();
    // The queued link outlives its receiver, so running it now must not touch the destroyed
    // object.
    engine::MainThread::Drain();
    EXPECT_FALSE(fs::exists(folder.Path() / LinkChannel::SocketFile));
}

TEST(LinkChannel, WorksInAFolderWhosePathIsTooLongForASocketAddress) {
    engine::testing::TempFolder root;
    // Two folder names of 90 characters bring the path past the hundred or so bytes a socket
    // address can hold, while each name stays within the usual limit for one folder.
    const fs::path folder = root.Path() / std::string(90, 'd') / std::string(90, 'e');
    fs::create_directories(folder);
    // Without this check the test could pass on an ordinary path and prove nothing.
    ASSERT_GT((folder / LinkChannel::SocketFile).string().size(), sizeof(sockaddr_un::sun_path));
    engine::MainThread::Drain();
    DesktopDeepLinks links;
    const Heard heard(links);
    links.Listen(folder);
    ASSERT_TRUE(links.IsListening());
    // The socket must appear in the folder that was asked for, where the next start will look for
    // it.
    EXPECT_TRUE(fs::exists(folder / LinkChannel::SocketFile));
    EXPECT_TRUE(LinkChannel::Send(folder, "quorvane://link?long=1"));
    engine::MainThread::Drain();
    EXPECT_EQ(heard.raised, std::vector<std::string>{"quorvane://link?long=1"});
}

// Peers that say nothing are served beside the others, so that twenty of them hold up no second
// start; each is dropped after its time-out with a refusal.
TEST(LinkChannel, DropsPeersThatSayNothingWithoutHoldingUpTheNextOne) {
    engine::testing::TempFolder folder;
    engine::MainThread::Drain();
    DesktopDeepLinks links;
    const Heard heard(links);
    links.Listen(folder.Path());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (folder.Path() / LinkChannel::SocketFile).string();
    // One byte less than the field is copied into a zeroed address, so the path always ends in a
    // null.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    std::vector<int> silent;
    // The sockets stay open and send nothing, which leaves the channel waiting for text from all
    // twenty.
    for (int i = 0; i < 20; ++i) {
        silent.push_back(::socket(AF_UNIX, SOCK_STREAM, 0));
        ASSERT_EQ(
            ::connect(silent.back(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)),
            0);
    }

    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(LinkChannel::Send(folder.Path(), "quorvane://link?after=silence"));
    // Waiting for even one silent peer would take a whole time-out, so half of one is enough to
    // tell the peers are served side by side.
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(LinkChannel::PeerTimeoutMilliseconds / 2))
        << "the silent peers held the link up";
    for (const int peer : silent) {
        // The buffer is zeroed and larger than the 8 bytes of the answer, so what arrives can be
        // compared as a C string. The read blocks until the channel gives up on that peer.
        char answer[16] = {};
        EXPECT_GT(::recv(peer, answer, sizeof(answer), 0), 0);
        EXPECT_STREQ(answer, "refused\n");
        ::close(peer);
    }
    engine::MainThread::Drain();
    EXPECT_EQ(heard.raised, std::vector<std::string>{"quorvane://link?after=silence"});
}

}  // namespace
}  // namespace platform

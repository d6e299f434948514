/*
 * Sends requests through the engine's web layer to servers on loopback and checks both ends: the
 * response the game gets and the exchange the server recorded. A request yields a task, and the
 * tests run frames until that task completes, with handlers on the server's threads choosing the
 * raw answer. Routing and the minimum time-out are static state, so a test that changes them
 * relies on their being put back afterwards. Several tests also watch the count of transfers in
 * flight, which must return to zero once a request is answered, aborted or canceled.
 */
#include "engine/web/web_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/async/workers.h"
#include "engine/render/image.h"
#include "engine/web/url_encoding.h"
#include "engine/web/web_routing.h"
#include "localserver/server.h"
#include "storage_test_folder.h"
#include "support/allocation_counter.h"
#include "support/engine_test.h"
#include "web_test_server.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using testing::ReceivedExchange;
using testing::RefusedPort;
using testing::TestHttpServer;

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Shared ground for the tests: Fetch sends a request and hands its task to Await, which drives the
// engine until the answer is in. Tests that must look at a request while it is still running call
// Send or Resend themselves and await the task later.
class WebRequestTest : public testing::EngineTest {
protected:
    // Routing is static, so a port set by one test would still be in force in the next, after its
    // server is gone. Resetting here also covers a test that an ASSERT ended early.
    void TearDown() override {
        WebRouting::Reset();
        EngineTest::TearDown();
    }

    /// Runs frames until the task has ended, for at most `seconds` of real time.
    static WebResponse Await(const Task<WebResponse>& task, double seconds = 10) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The task ends while frames run, so the loop has to keep running them; the short sleep
        // leaves the other threads time to work. The steady clock keeps the limit right when the
        // system time is changed.
        while (!task.IsCompleted() && std::chrono::steady_clock::now() < deadline) {
            RunFrames(1);
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(task.IsCompleted()) << "no answer within " << seconds << " s";
        // Result is asked only of a finished task. After a time-out the failure is already
        // recorded, and the default response lets the caller's checks go on.
        return task.IsCompleted() ? task.Result() : WebResponse{};
    }

    // The request is taken by value and so lives until Await has returned. That matters because
    // destroying a request aborts its transfer, so a temporary passed here must not end right
    // after Send.
    static WebResponse Fetch(WebRequest request, double seconds = 10) {
        return Await(request.Send(), seconds);
    }
};

TEST_F(WebRequestTest, SendsEveryMethodWithItsBodyAndReadsHeadersWithoutRegardToCase) {
    TestHttpServer server([](const ReceivedExchange& request) {
        // The body echoes the method and what was received, for example "PUT:{"k":1}", so one
        // comparison in the test covers both directions. An answer to HEAD carries no body.
        const std::string body =
            request.method == "HEAD" ? "" : request.method + ":" + request.body;
        return TestHttpServer::Answer(200, "OK", body, "ETag: \"v1\"\r\nx-MIXED-case: yes\r\n");
    });
    struct Case {
        WebMethod method;
        const char* body;
        const char* contentType;
    };
    const Case cases[] = {
        {WebMethod::Get, "", ""},
        {WebMethod::Head, "", ""},
        {WebMethod::Post, "a=1&b=2", "application/x-www-form-urlencoded"},
        {WebMethod::Put, "{\"k\":1}", "application/json"},
        {WebMethod::Patch, "{\"k\":2}", "application/json"},
        {WebMethod::Delete, "", ""},
    };
    for (const Case& c : cases) {
        const std::string name(WebRequest::MethodName(c.method));
        WebRequest request(c.method, server.Url("/items?id=7"));
        request.SetBody(c.body, c.contentType);
        // The same header is set twice with different case, and the second must replace the first.
        // The server's lookup returns the first match, so if both were sent, the check below would
        // see "first" instead of "abc".
        request.SetHeader("X-Token", "first");
        request.SetHeader("x-token", "abc");
        const Task<WebResponse> task = request.Send();
        // The transfer counts as in flight as soon as Send returns, before any frame has run, and
        // no longer once the answer has been awaited.
        EXPECT_EQ(Workers::InFlight(), 1) << name;
        const WebResponse response = Await(task);
        EXPECT_EQ(Workers::InFlight(), 0) << name;

        EXPECT_EQ(response.result, WebResult::Success) << name << ": " << response.error;
        EXPECT_EQ(response.status, 200) << name;
        EXPECT_EQ(response.body, c.method == WebMethod::Head ? "" : name + ":" + c.body) << name;
        EXPECT_EQ(response.Header("etag"), "\"v1\"") << name;
        EXPECT_EQ(response.Header("ETag"), "\"v1\"") << name;
        EXPECT_EQ(response.Header("X-Mixed-Case"), "yes") << name;
        // The test server adds no Date of its own, so this shows that an absent header is told
        // apart from an empty one.
        EXPECT_EQ(response.Header("Date"), std::nullopt) << name;

        // The server records an exchange before it calls the handler, so the record is there by
        // the time the answer has arrived.
        const ReceivedExchange received = server.Received().back();
        EXPECT_EQ(received.method, name);
        EXPECT_EQ(received.target, "/items?id=7");
        EXPECT_EQ(received.body, c.body) << name;
        // The dereference looks at the first character: an empty type in the table is a zero
        // there, and then no Content-Type header may have been sent at all.
        EXPECT_EQ(received.Header("Content-Type"),
                  *c.contentType ? std::optional<std::string>(c.contentType) : std::nullopt)
            << name;
        EXPECT_EQ(received.Header("X-Token"), "abc") << name;
    }
}

TEST_F(WebRequestTest, PostsFormsWithoutAnEmptyBodyOrCookiesFromEarlierAnswers) {
    TestHttpServer server([](const ReceivedExchange&) {
        // Both answers set a cookie. The second request goes out after the first answer was read,
        // so a cookie kept between requests would show up in its headers.
        return TestHttpServer::Answer(200, "OK", "{}", "Set-Cookie: session=42; Path=/\r\n");
    });
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"name", "Zoë B"}, {"sym", "&=+/"}, {"empty", ""}};
    EXPECT_TRUE(Fetch(WebRequest::PostForm(server.Url("/form"), EncodeForm(fields))).IsSuccess());
    EXPECT_TRUE(Fetch(WebRequest::Post(server.Url("/bare"))).IsSuccess());

    const std::vector<ReceivedExchange> received = server.Received();
    ASSERT_EQ(received.size(), 2u);
    // The name is encoded byte by byte as UTF-8, so ë becomes %C3%AB, a space becomes a plus sign,
    // and a real plus sign becomes %2B. An empty value keeps its key and equals sign.
    EXPECT_EQ(received[0].body, "name=Zo%C3%AB+B&sym=%26%3D%2B%2F&empty=");
    EXPECT_EQ(received[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(received[1].Header("Content-Type"), std::nullopt);
    // A POST without a body still states a length of 0, but names no content type.
    EXPECT_EQ(received[1].Header("Content-Length"), "0");
    for (const ReceivedExchange& each : received)
        EXPECT_EQ(each.Header("Cookie"), std::nullopt) << each.target;
}

TEST_F(WebRequestTest, SortsEveryEndingIntoItsResultKind) {
    TestHttpServer server([](const ReceivedExchange& request) -> std::string {
        if (request.target == "/ok") return TestHttpServer::Answer(200, "OK", "fine");
        if (request.target == "/cached") return TestHttpServer::Answer(304, "Not Modified", "");
        if (request.target == "/missing")
            return TestHttpServer::Answer(404, "Not Found", "no such page");
        if (request.target == "/broken")
            return TestHttpServer::Answer(500, "Internal Server Error", "{\"status\":0}");
        // This is not an HTTP status line, so no status can be read and the response reports 0.
        if (request.target == "/garbage") return "SSH-2.0-OpenSSH_9.2\r\n\r\n";
        if (request.target == "/squeezed") {
            // The header promises gzip but the bytes are plain text. The exchange itself works, so
            // the status stays 200 while the result is a data processing error.
            return TestHttpServer::Answer(200, "OK", "plainly not gzip",
                                          "Content-Encoding: gzip\r\n");
        }
        return TestHttpServer::Answer(200, "OK", "not a picture");
    });
    const RefusedPort closed;
    struct Case {
        WebRequest request;
        WebResult result;
        long status;
        const char* errorPart;
        const char* body;
    };
    // A 304 counts as success, whereas 404 and 500 are protocol errors that still deliver the
    // server's body. Failures before a valid status line are connection errors with status 0;
    // failures to make sense of a received body keep the status 200.
    Case cases[] = {
        {WebRequest::Get(server.Url("/ok")), WebResult::Success, 200, "", "fine"},
        {WebRequest::Get(server.Url("/cached")), WebResult::Success, 304, "", ""},
        {WebRequest::Get(server.Url("/missing")), WebResult::ProtocolError, 404,
         "HTTP/1.1 404 Not Found", "no such page"},
        {WebRequest::Post(server.Url("/broken"), "x"), WebResult::ProtocolError, 500,
         "500 Internal Server Error", "{\"status\":0}"},
        {WebRequest::Get(server.Url("/garbage")), WebResult::ConnectionError, 0,
         "malformed answer from", ""},
        {WebRequest::Get(server.Url("/squeezed")), WebResult::DataProcessingError, 200,
         "cannot be unpacked", ""},
        {WebRequest::GetImage(server.Url("/picture")), WebResult::DataProcessingError, 200,
         "cannot be read", "not a picture"},
        {WebRequest::Get(fmt::format("http://127.0.0.1:{}/", closed.Port())),
         WebResult::ConnectionError, 0, "cannot reach", ""},
    };
    for (Case& c : cases) {
        // The address is copied first because the request is moved into Fetch on the next line,
        // and the messages below still need it.
        const std::string url = c.request.Url();
        const WebResponse response = Fetch(std::move(c.request));
        EXPECT_EQ(response.result, c.result) << url << ": " << response.error;
        EXPECT_EQ(response.status, c.status) << url;
        // An empty part is found in any text, so for the successful rows this check passes
        // whatever the error says.
        EXPECT_TRUE(Contains(response.error, c.errorPart)) << url << ": " << response.error;
        // An error status is told by its status line, as the server sent it; every other failure
        // names the address.
        if (c.result != WebResult::Success && c.result != WebResult::ProtocolError) {
            EXPECT_TRUE(Contains(response.error, url)) << response.error;
        }
        // An empty body in the table means that the body is not checked, not that it must be
        // empty.
        if (*c.body) EXPECT_EQ(response.body, c.body) << url;
        EXPECT_EQ(response.image, nullptr) << url;
    }
}

TEST_F(WebRequestTest, DownloadsAndDecodesPictures) {
    render::Image picture(3, 2, render::Color::Rgb(0x3FA9F5));
    // One pixel, in the last column and the last row, differs from the rest. A decoder that
    // mirrored or flipped the picture would move it, and the check of pixel (2, 1) would fail.
    picture.SetPixel(2, 1, render::Color::Rgb(0xFF0000));
    const std::vector<uint8_t> png = render::EncodePng(picture);
    TestHttpServer server([&](const ReceivedExchange&) {
        // The view is given its size explicitly because PNG data contains zero bytes, at which a
        // plain C string would end.
        return TestHttpServer::Answer(
            200, "OK", std::string_view(reinterpret_cast<const char*>(png.data()), png.size()),
            "Content-Type: image/png\r\nETag: \"pic-1\"\r\n");
    });
    const WebResponse response = Fetch(WebRequest::GetImage(server.Url("/icons/gem.png")));
    ASSERT_EQ(response.result, WebResult::Success) << response.error;
    ASSERT_NE(response.image, nullptr);
    EXPECT_EQ(response.image->Width(), 3);
    EXPECT_EQ(response.image->Height(), 2);
    EXPECT_EQ(response.image->Pixel(2, 1), render::Color::Rgb(0xFF0000));
    EXPECT_EQ(response.Header("etag"), "\"pic-1\"");
}

// A harness on a loaded machine raises every time-out to a minimum: a request whose own
// time-out is shorter waits out a server that answers within the minimum, and one that holds its
// answer longer still times out, naming the time-out it met.
TEST_F(WebRequestTest, AMinimumTimeOutLetsASlowAnswerInAndStillStopsAHeldOne) {
    TestHttpServer server([&server](const ReceivedExchange& request) {
        // Both requests ask for 1 s under a minimum of 5 s. The answer held for 2 s is past the
        // request's own limit but within the minimum, so it succeeds; the one held for 20 s fails
        // after 5 s, which also fits into the 10 s that Fetch waits.
        server.Hold(request.target == "/slow" ? 2 : 20);
        return TestHttpServer::Answer(200, "OK", "late");
    });
    WebRequest::SetMinimumTimeout(5);
    WebRequest slow = WebRequest::Get(server.Url("/slow"));
    slow.SetTimeout(1);
    const WebResponse late = Fetch(std::move(slow));
    WebRequest held = WebRequest::Get(server.Url("/held"));
    held.SetTimeout(1);
    const WebResponse timedOut = Fetch(std::move(held));
    // The minimum is set on the class and not on one request, so it would outlast this test if it
    // were not put back.
    WebRequest::SetMinimumTimeout(0);
    EXPECT_EQ(late.result, WebResult::Success) << late.error;
    EXPECT_EQ(late.body, "late");
    EXPECT_EQ(timedOut.result, WebResult::ConnectionError);
    EXPECT_TRUE(Contains(timedOut.error, "within 5 s")) << timedOut.error;
}

/// A screen that loads something and may be closed while it waits.
class Loader : public Object {
public:
    // The request is a local of the coroutine, so it lives exactly as long as the suspended task
    // and goes with it. The address is taken by value because the coroutine may still need it
    // after the caller's argument is gone.
    Task<void> Load(std::string url) {
        WebRequest request = WebRequest::Get(std::move(url));
        const WebResponse response = co_await request.Send();
        loaded = response.body;
    }
    std::string loaded;
};

TEST_F(WebRequestTest, TimesOutAfterWholeSecondsOfRealTimeAndAbortsWhenDisposed) {
    TestHttpServer server([&server](const ReceivedExchange&) {
        // The hold also ends when the server stops, so the requests given up below do not keep the
        // test waiting for the full 20 s.
        server.Hold(20);
        return TestHttpServer::Answer(200, "OK", "late");
    });
    WebRequest slow = WebRequest::Get(server.Url("/slow"));
    slow.SetTimeout(1);
    auto start = std::chrono::steady_clock::now();
    const WebResponse timedOut = Fetch(std::move(slow));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(timedOut.result, WebResult::ConnectionError);
    EXPECT_TRUE(Contains(timedOut.error, "request timeout")) << timedOut.error;
    // Well before the server's 20 s hold, which a timeout that did not fire would wait out.
    EXPECT_GE(seconds, 0.9);
    EXPECT_LT(seconds, 10.0);

    // The task is declared outside the block so that it outlives its request. It must still
    // complete after the request is gone, with an error that says it was aborted, rather than stay
    // pending forever.
    Task<WebResponse> task;
    {
        WebRequest disposed = WebRequest::Get(server.Url("/slow"));
        task = disposed.Send();
        // A few frames let the transfer get under way, so that what is aborted is a running
        // request and not one that was merely queued by Send.
        RunFrames(3);
        EXPECT_FALSE(task.IsCompleted());
    }
    start = std::chrono::steady_clock::now();
    const WebResponse aborted = Await(task, 10);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_EQ(aborted.result, WebResult::ConnectionError);
    EXPECT_TRUE(Contains(aborted.error, "aborted")) << aborted.error;
    EXPECT_EQ(Workers::InFlight(), 0);

    // A request held by a task of a destroyed object goes with the task.
    Loader& loader = New<Loader>();
    const Task<void> loading = loader.Load(server.Url("/slow"));
    RunFrames(3);
    EXPECT_EQ(Workers::InFlight(), 1);
    Object::DestroyImmediate(&loader);
    // The task is canceled at once, while the transfer behind it may need longer to wind down.
    // That is why the count of transfers is awaited below instead of being checked right here.
    EXPECT_TRUE(loading.IsCanceled());
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (Workers::InFlight() > 0 && std::chrono::steady_clock::now() < deadline) RunFrames(1);
    EXPECT_EQ(Workers::InFlight(), 0);
}

TEST_F(WebRequestTest, ContactsNothingButLoopback) {
    TestHttpServer server([](const ReceivedExchange&) {
        return TestHttpServer::Answer(302, "Found", "", "Location: http://192.0.2.1/elsewhere\r\n");
    });
    // The first address lies outside loopback itself; the second is on loopback but redirects
    // outside. The rule therefore has to hold for each address a request is led to, not just for
    // the one it was given.
    for (const std::string& url : {std::string("http://192.0.2.1/"), server.Url("/moved")}) {
        const WebResponse response = Fetch(WebRequest::Get(url), 5);
        EXPECT_EQ(response.result, WebResult::ConnectionError) << url;
        EXPECT_TRUE(Contains(response.error, "192.0.2.1 is not a loopback address"))
            << response.error;
    }
}

/// Sets an environment variable for the length of a test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : _name(name) {
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() { ::unsetenv(_name); }

private:
    // Only the pointer is kept, so the name must outlive this object, as a string literal does.
    const char* _name;
};

// A ping goes again and again: the request sent once more keeps what it carries, follows the
// local server where it moves, and takes no new room on the game's thread.
TEST_F(WebRequestTest, ARequestSentAgainKeepsWhatItCarriesFollowsTheServerAndAllocatesNothing) {
    const auto answer = [](const char* name) {
        return [name](const ReceivedExchange& received) {
            // The parentheses make ":" join the body first, which gives a std::string. Without
            // them two character pointers would be added, which does not compile.
            return TestHttpServer::Answer(200, "OK", name + (":" + received.body));
        };
    };
    TestHttpServer first(answer("first"));
    TestHttpServer second(answer("second"));
    WebRouting::SetLocalServer(first.Port());
    WebRequest request = WebRequest::Post("http://quorvane.localhost/items", "a=1", "text/plain");
    request.SetHeader("X-Token", "abc");
    const Task<WebResponse> running = request.Resend();  // a first send, as `Send`
    // The refused call must leave the running transfer alone: its task still delivers the first
    // answer on the next line.
    EXPECT_THROW(request.Resend(), std::logic_error) << "sent again before its answer came";
    EXPECT_EQ(Await(running).body, "first:a=1");
    EXPECT_EQ(Await(request.Resend()).body, "first:a=1");
    // The request is not rebuilt after the route changes. Its next transfer reaches the second
    // server, so the route is looked up for each transfer and not once when the request is made.
    WebRouting::SetLocalServer(second.Port());
    EXPECT_EQ(Await(request.Resend()).body, "second:a=1");
    for (const TestHttpServer* server : {&first, &second}) {
        for (const ReceivedExchange& received : server->Received()) {
            EXPECT_EQ(received.method, "POST");
            EXPECT_EQ(received.target, "/items");
            EXPECT_EQ(received.Header("x-token").value_or(""), "abc");
            EXPECT_EQ(received.Header("content-type").value_or(""), "text/plain");
        }
    }
    EXPECT_EQ(first.Received().size() + second.Received().size(), 3u);

    if (!testing::AllocationCounter::Available()) return;
    size_t allocations = 0;
    for (int i = 0; i < 20; ++i) {
        // The task is declared outside the counter's scope so that the counter covers Resend
        // alone. Running frames and reading the answer may allocate and are not part of the
        // promise.
        Task<WebResponse> sent;
        {
            testing::AllocationCounter counter;
            sent = request.Resend();
            // The first two fill the room of the queue the transfers go through.
            if (i >= 2) allocations += counter.Count();
        }
        EXPECT_EQ(Await(sent).body, "second:a=1");
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(Workers::InFlight(), 0);
}

// A publish goes again with a new body: between transfers the body and headers change, the
// content type stays, and a body moved in takes no new room on the game's thread; while a
// transfer runs they cannot change.
TEST_F(WebRequestTest, ARequestSentAgainTakesANewBodyAndHeaderBetweenTransfersOnly) {
    TestHttpServer server([](const ReceivedExchange& received) {
        return TestHttpServer::Answer(200, "OK", received.body);
    });
    WebRouting::SetLocalServer(server.Port());
    WebRequest request =
        WebRequest::Post("http://quorvane.localhost/topic", "{\"n\":0}", "application/json");
    request.SetHeader("Authorization", "Bearer one");
    const Task<WebResponse> running = request.Resend();
    // Both setters are refused while the transfer runs, and the answer awaited below must echo the
    // original body, untouched by the refused change.
    EXPECT_THROW(request.SetBody("late"), std::logic_error);
    EXPECT_THROW(request.SetHeader("Authorization", "Bearer late"), std::logic_error);
    EXPECT_EQ(Await(running).body, "{\"n\":0}");

    request.SetHeader("Authorization", "Bearer two");
    // The bodies are built before counting starts, so their own allocations do not count. The
    // padding of 64 characters makes them too long to be stored inside a string object, so a copy
    // instead of a move would show up as an allocation.
    std::vector<std::string> bodies;
    for (int i = 1; i <= 12; ++i)
        bodies.push_back("{\"n\":" + std::to_string(i) + ",\"pad\":\"" + std::string(64, 'x') +
                         "\"}");
    size_t allocations = 0;
    for (int i = 1; i <= 12; ++i) {
        Task<WebResponse> sent;
        {
            testing::AllocationCounter counter;
            request.SetBody(std::move(bodies[size_t(i - 1)]));
            sent = request.Resend();
            // As in the test above, the first two rounds are left out of the count.
            if (i > 2) allocations += counter.Count();
        }
        // The answer is read where it lies.
        while (!sent.IsCompleted()) {
            RunFrames(1);
            std::this_thread::sleep_for(1ms);
        }
        // The comma belongs to the compared prefix: without it the answer to round 12 would also
        // pass for round 1.
        EXPECT_TRUE(sent.Result().body.starts_with("{\"n\":" + std::to_string(i) + ","))
            << sent.Result().body;
    }
    if (testing::AllocationCounter::Available()) EXPECT_EQ(allocations, 0u);
    const std::vector<ReceivedExchange> received = server.Received();
    // One transfer with the first header and twelve from the loop, recorded in the order they were
    // sent because each was awaited before the next began.
    ASSERT_EQ(received.size(), 13u);
    EXPECT_EQ(received.front().Header("authorization").value_or(""), "Bearer one");
    for (size_t i = 1; i < received.size(); ++i) {
        EXPECT_EQ(received[i].Header("authorization").value_or(""), "Bearer two") << i;
        EXPECT_EQ(received[i].Header("content-type").value_or(""), "application/json") << i;
    }
}

TEST_F(WebRequestTest, RoutesTheLocalHostToTheLocalServerOnAnyPort) {
    testing::TempFolder folder;
    localserver::ServerOptions options;
    options.dataDir = folder.Path() / "server";
    options.contentDir = folder.Path() / "content";
    options.secretsFile = folder.Path() / "secrets.json";
    options.threads = 2;
    std::filesystem::create_directories(options.contentDir);
    localserver::Server local(options);
    local.Start();

    EXPECT_TRUE(WebRouting::NeedsInProcessServer());
    // The server is already running here, but routing has not been told its port, so the local
    // host name leads nowhere yet.
    const WebResponse unrouted = Fetch(WebRequest::Get("http://quorvane.localhost/"));
    EXPECT_EQ(unrouted.result, WebResult::ConnectionError);
    EXPECT_TRUE(Contains(unrouted.error, "the local server is not running")) << unrouted.error;

    WebRouting::SetLocalServer(local.Port());
    // The host name is matched without regard to case, and a port written in the address does not
    // matter: 8123 still leads to the port set above. The response reports the address as it was
    // asked for, not the one it was routed to.
    for (const char* url : {"http://quorvane.localhost/", "http://QUORVANE.localhost:8123/"}) {
        const WebResponse ping = Fetch(WebRequest::Head(url));
        EXPECT_EQ(ping.result, WebResult::Success) << url << ": " << ping.error;
        EXPECT_TRUE(ping.Header("date").has_value()) << url;
        EXPECT_EQ(ping.url, url);
    }
    const std::string remote = "http://quorvane.localhost:1/remote/pellwick.quorvane/baseline.json";
    const WebResponse document = Fetch(WebRequest::Get(remote));
    ASSERT_EQ(document.result, WebResult::Success) << document.error;
    WebRequest again = WebRequest::Get(remote);
    // Sending the ETag back lets the server answer 304, which shows that both the request header
    // and the response header survive the routing.
    again.SetHeader("If-None-Match", std::string(document.Header("ETAG").value_or("")));
    const WebResponse notModified = Fetch(std::move(again));
    EXPECT_EQ(notModified.result, WebResult::Success);
    EXPECT_EQ(notModified.status, 304);

    // The route stays set while the server is down, so this failure comes from the server's state
    // and not from a missing route.
    local.SetDown(true);
    EXPECT_EQ(Fetch(WebRequest::Get("http://quorvane.localhost/")).result,
              WebResult::ConnectionError);
    local.SetDown(false);

    // A server named by the environment beats the one in the process, and --server beats both.
    TestHttpServer fromEnvironment(
        [](const ReceivedExchange&) { return TestHttpServer::Answer(200, "OK", "env"); });
    TestHttpServer fromCommandLine(
        [](const ReceivedExchange&) { return TestHttpServer::Answer(200, "OK", "cli"); });
    {
        // The base address is given here without a final slash and below with one; both forms must
        // work.
        ScopedEnv environment("QUORVANE_SERVER", fromEnvironment.Url(""));
        EXPECT_FALSE(WebRouting::NeedsInProcessServer());
        EXPECT_EQ(Fetch(WebRequest::Get("http://quorvane.localhost/x")).body, "env");
        WebRouting::SetServerUrl(fromCommandLine.Url("/"));
        EXPECT_EQ(Fetch(WebRequest::Get("http://quorvane.localhost/x")).body, "cli");
    }
    // The slash that ends the base address is not doubled: joined with "/x" it gives "/x" and not
    // "//x".
    EXPECT_EQ(fromCommandLine.Received().back().target, "/x");
    // A server address must be HTTP, must carry no path of its own and must be an address at all;
    // each entry breaks one of these.
    for (const char* bad : {"ftp://127.0.0.1:21", "http://127.0.0.1:80/base", "not an address"}) {
        EXPECT_THROW(WebRouting::SetServerUrl(bad), std::invalid_argument) << bad;
    }
}

}  // namespace
}  // namespace engine

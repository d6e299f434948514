/*
 * Starts a server for each test and speaks to it over loopback. ServerTest builds the folder and
 * options, starts the server, then points a Client at its port; the secrets are loaded from the
 * file the server was given, so that tests can sign what it checks. Client turns each exchange
 * into a Reply and keeps its connection between calls. RawExchange goes past it with plain sockets
 * for bytes that Client would not send.
 */
#pragma once

// A plain HTTP/1.1 client over Beast for the local server's tests, and a fixture that runs a
// real server in a fresh folder.

#include "engine/base/bcrypt.h"
#include "engine/base/project_root.h"
#include "engine/base/shared_secrets.h"
#include "localserver/server.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace localserver::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using nlohmann::json;

struct Reply {
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;

    // Does not throw on a body that is not JSON but gives a discarded value, so a test can check
    // the status first.
    json Json() const { return json::parse(body, nullptr, false); }
    // Ask in lower case, as Send stores the names that way. A missing header and an empty one look
    // the same.
    std::string Header(const std::string& name) const {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
};

/// One keep-alive connection to a loopback port. Throws beast::system_error when the
/// connection cannot be made or breaks.
class Client {
public:
    explicit Client(uint16_t port)
        : _port(port), _stream(std::make_unique<beast::tcp_stream>(_context)) {}

    Reply Send(const std::string& method, const std::string& target, const std::string& body = {},
               const std::map<std::string, std::string>& headers = {}) {
        // Connects at the first request, and again after Reset.
        if (!_connected) {
            _stream->connect(asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), _port));
            _connected = true;
        }
        http::request<http::string_body> request{http::string_to_verb(method), target, 11};
        request.set(http::field::host, "quorvane.localhost");
        // `set` replaces a field of the same name, so the headers of one call win over `always`,
        // and both can replace the host.
        for (const auto& [name, value] : always) request.set(name, value);
        for (const auto& [name, value] : headers) request.set(name, value);
        // A POST or PATCH without a body must still say that its length is 0, which
        // prepare_payload does. Other methods send a length only when they have a body.
        if (!body.empty() || method == "POST" || method == "PATCH") {
            request.body() = body;
            request.prepare_payload();
        }
        http::write(*_stream, request);
        http::response_parser<http::string_body> parser;
        // Raises Beast's own limit to 64 << 20 = 67108864 bytes, so that large files can be
        // fetched.
        parser.body_limit(64 << 20);
        // The answer to a HEAD may name a length, but no body follows; without this the read would
        // wait for one.
        if (method == "HEAD") parser.skip(true);
        http::read(*_stream, _buffer, parser);
        auto& response = parser.get();
        Reply reply;
        reply.status = static_cast<int>(response.result_int());
        for (const auto& field : response) {
            std::string name(field.name_string());
            for (auto& c : name) c = static_cast<char>(std::tolower(c));
            // When a header comes more than once, the last value stays.
            reply.headers[name] = std::string(field.value());
        }
        reply.body = response.body();
        // The server is about to close this connection, so the next Send has to open a new one.
        if (!response.keep_alive()) Reset();
        return reply;
    }

    Reply Get(const std::string& target, const std::map<std::string, std::string>& headers = {}) {
        return Send("GET", target, {}, headers);
    }
    Reply PostForm(const std::string& target, const std::string& form) {
        return Send("POST", target, form, {{"Content-Type", "application/x-www-form-urlencoded"}});
    }
    // A null body is sent as no text at all, not as the word null.
    Reply Json(const std::string& method, const std::string& target, const json& body,
               const std::string& token = {}) {
        std::map<std::string, std::string> headers{{"Content-Type", "application/json"}};
        if (!token.empty()) headers["Authorization"] = "Bearer " + token;
        return Send(method, target, body.is_null() ? std::string() : body.dump(), headers);
    }

    // Closing may fail on a socket that is already closed, and that does not matter here. The
    // buffer is cleared too, or bytes left from the old connection would be read as the start of
    // the next answer.
    void Reset() {
        beast::error_code ignored;
        _stream->socket().close(ignored);
        _stream = std::make_unique<beast::tcp_stream>(_context);
        _buffer.clear();
        _connected = false;
    }

    /// Headers sent with every request.
    std::map<std::string, std::string> always;

private:
    uint16_t _port;
    // Declared before `_stream`, which is built on it and must be destroyed first.
    asio::io_context _context;
    std::unique_ptr<beast::tcp_stream> _stream;
    beast::flat_buffer _buffer;
    bool _connected = false;
};

/// Sends raw bytes on a fresh connection and answers what comes back until the server closes it,
/// the timeout passes without a byte or 64 KiB arrived; empty when nothing came.
inline std::string RawExchange(uint16_t port, const std::string& bytes,
                               std::chrono::milliseconds timeout = std::chrono::seconds(3)) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Splits the milliseconds into seconds and microseconds: 2500 becomes 2 and 500000.
    timeval limit{static_cast<time_t>(timeout.count() / 1000),
                  static_cast<suseconds_t>((timeout.count() % 1000) * 1000)};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        size_t sent = 0;
        // `send` may take only part of the bytes, so it goes on from where it stopped.
        // MSG_NOSIGNAL turns a connection closed by the server into an error instead of a signal
        // that would end the test program.
        while (sent < bytes.size()) {
            const ssize_t wrote =
                ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            // Leaves only this loop: an answer sent before the server stopped reading is still
            // collected below.
            if (wrote <= 0) break;
            sent += static_cast<size_t>(wrote);
        }
        char chunk[4096];
        // The size is checked before each read, so the answer can pass 64 KiB by less than one
        // chunk: 65535 bytes and a full 4096 give 69631.
        while (answer.size() < (64 << 10)) {
            const ssize_t got = ::recv(socket, chunk, sizeof chunk, 0);
            // 0 means the server closed the connection, a negative value an error or the timeout.
            if (got <= 0) break;
            answer.append(chunk, static_cast<size_t>(got));
        }
    }
    ::close(socket);
    return answer;
}

// The process id keeps test programs running side by side apart, and the counter keeps folders
// within one program apart. Removing first clears what an earlier process with the same id may
// have left.
inline std::filesystem::path FreshFolder(const std::string& name) {
    static int counter = 0;
    const auto folder = std::filesystem::temp_directory_path() /
                        fmt::format("qv-localserver-{}-{}-{}", name, ::getpid(), ++counter);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Creates the missing parent folders and replaces an existing file.
inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

/// Percent-escapes a form value.
inline std::string Escape(const std::string& text) {
    std::string out;
    // Goes byte by byte, unsigned because isalnum must not be given a negative value. "$" becomes
    // %24, a space %20, and a letter of two UTF-8 bytes gives two escapes.
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += fmt::format("%{:02X}", c);
        }
    }
    return out;
}

inline const char* kEntity = "pellwick.quorvane";

/// A real server in a fresh folder, with the shipped remote settings and the control interface.
class ServerTest : public ::testing::Test {
protected:
    // A fixture that overrides this calls it first, since the folder, server, client and secrets
    // exist only afterwards.
    void SetUp() override {
        folder = FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        options.dataDir = folder / "data";
        options.contentDir = folder / "content";
        options.remoteDir = engine::ProjectRoot() / "assets/remote";
        options.secretsFile = folder / "config" / "secrets.json";
        options.control = true;
        options.threads = 2;
        std::filesystem::create_directories(options.contentDir);
        StartServer();
        secrets = engine::SharedSecrets::LoadOrCreate(options.secretsFile);
    }

    void TearDown() override {
        // The server must be gone before its folder is deleted.
        server.reset();
        std::filesystem::remove_all(folder);
    }

    void StartServer() {
        server = std::make_unique<Server>(options);
        // Port is asked only after Start, and a fresh client takes the place of one that may hold
        // a connection to an old server.
        server->Start();
        client = std::make_unique<Client>(server->Port());
    }

    /// A new server on the same port and folder. The old one is kept, stopped, until the new
    /// one listens: it holds the port in between, so that no other program is given it.
    void RestartServer() {
        // Pins the port the first server got, so that the new one comes up at the same address.
        options.port = server->Port();
        const std::unique_ptr<Server> old = std::move(server);
        old->Stop();
        StartServer();
    }

    /// Logs a device in through the signed login and answers the login's data.
    json Login(const std::string& id) {
        const auto stamp = client->PostForm(fmt::format("/backend/{}/public/timestamp", kEntity),
                                            "platform=android");
        EXPECT_EQ(stamp.status, 200) << stamp.body;
        const std::string timestamp =
            std::to_string(stamp.Json()["data"]["timestamp"].get<int64_t>());
        // The hash covers the id followed directly by the server's timestamp: "dev" and 1700000000
        // give "dev1700000000". The same timestamp must go into the form below.
        const std::string signature = *engine::BcryptHash(id + timestamp, secrets.bcryptSalt);
        // The signature is escaped because bcrypt text holds characters such as "$" and "/". The
        // id goes in as it is, so it must not contain "&", "%" or "+".
        const auto reply =
            client->PostForm(fmt::format("/backend/{}/signed/player/login", kEntity),
                             fmt::format("id={}&signature={}&timestamp={}&platform=android&app_"
                                         "version=7.2.10&appBuildNumber=1&timezoneDiff=0",
                                         id, Escape(signature), timestamp));
        EXPECT_EQ(reply.status, 200) << reply.body;
        return reply.Json()["data"];
    }

    std::filesystem::path folder;
    ServerOptions options;
    engine::SharedSecrets secrets;
    std::unique_ptr<Server> server;
    std::unique_ptr<Client> client;
};

}  // namespace localserver::testing

/*
 * Runs the built server program as a real child process and talks to it over sockets, to check
 * what only a whole process can show: start-up, restarts, shared data and descriptor limits.
 * ServerProcess starts the child, learns its port from its standard output and ends it when the
 * object leaves scope, so the scopes in the cases decide which servers run at the same time. The
 * first case signs in, saves data and reads it back through a second process and then a restarted
 * one. The second holds more idle connections than the child has descriptors and watches its
 * processor time through /proc.
 */
#include "test_client.h"

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace localserver::testing {
namespace {

// The server program must lie in the same directory as the test binary. Going through
// /proc/self/exe makes the lookup independent of the working directory.
std::filesystem::path ServerProgram() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "quorvane-server";
}

/// quorvane-server run as its own process, stopped with SIGTERM.
class ServerProcess {
public:
    // Returns only after the child has printed its port, so a caller can connect at once. A
    // descriptorLimit of 0 leaves the inherited limit as it is.
    ServerProcess(const std::filesystem::path& dataDir, const std::filesystem::path& secrets,
                  uint16_t port = 0, rlim_t descriptorLimit = 0) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the pipe's write end, which is how its "port N" line
        // reaches this process.
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        const std::string program = ServerProgram().string();
        std::vector<std::string> arguments = {
            program,          "--port",    std::to_string(port), "--data-dir",
            dataDir.string(), "--secrets", secrets.string()};
        // argv points into the strings of arguments, so that vector must be complete before the
        // pointers are taken and must stay unchanged until the spawn.
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        // posix_spawn finds the end of the argument list by this null pointer.
        argv.push_back(nullptr);
        // The child inherits this process's descriptor limit, lowered for the spawn only.
        rlimit own{};
        ::getrlimit(RLIMIT_NOFILE, &own);
        if (descriptorLimit > 0) {
            rlimit lowered = own;
            // Only the soft limit drops; the hard limit stays, which is what lets this process
            // raise its own limit again afterwards.
            lowered.rlim_cur = descriptorLimit;
            ::setrlimit(RLIMIT_NOFILE, &lowered);
        }
        const int spawned =
            posix_spawn(&_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        // Restored before the result is checked, so a failed spawn cannot leave the test process
        // with the lowered limit.
        if (descriptorLimit > 0) ::setrlimit(RLIMIT_NOFILE, &own);
        if (spawned != 0) throw std::runtime_error("Could not start " + program);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        // The parent's copy of the write end is closed by now. Otherwise a child that exits
        // without printing would leave this read waiting forever instead of reaching end of file.
        FILE* out = ::fdopen(pipeEnds[0], "r");
        unsigned read = 0;
        if (std::fscanf(out, "port %u", &read) == 1) this->port = static_cast<uint16_t>(read);
        std::fclose(out);
        if (this->port == 0) throw std::runtime_error("The server printed no port");
    }

    ~ServerProcess() {
        ::kill(_pid, SIGTERM);
        // Waiting reaps the child and guarantees it has ended, so a later server can take over its
        // port and folder.
        int status = 0;
        ::waitpid(_pid, &status, 0);
    }

    /// The processor time the process used so far, user and system.
    std::chrono::milliseconds ProcessorTime() const {
        std::ifstream stat(fmt::format("/proc/{}/stat", _pid));
        // A command name may itself contain spaces or parentheses, so the search below takes the
        // last ")" and skips it and the space after it. Field 1 is then the process state.
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The fields after the command's closing parenthesis; utime and stime are 12th and 13th.
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        long long user = 0, system = 0;
        for (int i = 1; i <= 13 && fields >> field; ++i) {
            if (i == 12) user = std::stoll(field);
            if (i == 13) system = std::stoll(field);
        }
        // The fields count clock ticks. At 100 ticks a second, 30 user and 20 system ticks give 50
        // * 1000 / 100 = 500 ms; multiplying first keeps the fraction of a second.
        return std::chrono::milliseconds((user + system) * 1000 / ::sysconf(_SC_CLK_TCK));
    }

    // Stays 0 until a port has been read, which the constructor treats as a failed start.
    uint16_t port = 0;

private:
    pid_t _pid = 0;
};

TEST(ServerProgram, ServesSettingsRefusesEscapesAndKeepsDataAcrossRestarts) {
    const auto folder = FreshFolder("process");
    const auto data = folder / "data";
    const auto secretsFile = folder / "secrets.json";
    // The secrets file is created here first, so that the test and the servers work with the same
    // salt and the test can sign a login itself.
    const engine::SharedSecrets secrets = engine::SharedSecrets::LoadOrCreate(secretsFile);
    std::string token;
    uint16_t port = 0;
    {
        ServerProcess process(data, secretsFile);
        port = process.port;
        Client client(process.port);
        EXPECT_EQ(client.Get(fmt::format("/remote/{}/segmentation-prod.json", kEntity)).status,
                  200);
        EXPECT_EQ(client.Get("/remote/%2e%2e/%2e%2e/%2e%2e/etc/passwd").status, 404);
        EXPECT_EQ(client.Get("/content/../../etc/passwd").status, 404);

        const auto stamp =
            client.PostForm(fmt::format("/backend/{}/public/timestamp", kEntity), "");
        // The signature covers the id followed directly by the server's timestamp: for 1700 the
        // hashed text is "device-x1700". The login must send that same timestamp.
        const std::string timestamp =
            std::to_string(stamp.Json()["data"]["timestamp"].get<int64_t>());
        const std::string signature =
            *engine::BcryptHash("device-x" + timestamp, secrets.bcryptSalt);
        const auto login = client.PostForm(
            fmt::format("/backend/{}/signed/player/login", kEntity),
            "id=device-x&timestamp=" + timestamp + "&signature=" + Escape(signature));
        ASSERT_EQ(login.status, 200) << login.body;
        // Kept outside the block, because the restarted server has to accept the same session.
        token = login.Json()["data"]["token"];
        const auto saved = client.Json(
            "POST", "/backend/players-data/bulk",
            {{"entityId", kEntity}, {"items", {{{"dataKey", "level"}, {"data", "12"}}}}}, token);
        ASSERT_EQ(saved.status, 200);

        // A second process on the same folder (a second game on this machine) sees the write.
        ServerProcess second(data, secretsFile);
        // The token was issued by the first process, so this request shows that sessions are
        // shared as well as data.
        Client other(second.port);
        const auto seen = other.Json(
            "GET", std::string("/backend/players-data?entityId=") + kEntity, nullptr, token);
        ASSERT_EQ(seen.status, 200) << seen.body;
        EXPECT_EQ(seen.Json()["items"][0]["data"], "12");
    }
    // Both earlier processes have been stopped and reaped at the end of the block, so the data can
    // only come from disk and the old port is free to be asked for again.
    ServerProcess restarted(data, secretsFile, port);
    EXPECT_EQ(restarted.port, port);
    Client client(restarted.port);
    const auto kept = client.Json("GET", std::string("/backend/players-data?entityId=") + kEntity,
                                  nullptr, token);
    ASSERT_EQ(kept.status, 200) << kept.body;
    EXPECT_EQ(kept.Json()["items"][0]["data_key"], "level");
    EXPECT_EQ(kept.Json()["items"][0]["data"], "12");
    std::filesystem::remove_all(folder);
}

TEST(ServerProgram, IdleConnectionsBeyondTheDescriptorsNeitherStarveNewClientsNorSpin) {
    const auto folder = FreshFolder("descriptors");
    // 128 descriptors, so that 200 idle connections would take every one of them.
    ServerProcess process(folder / "data", folder / "secrets.json", 0, 128);
    // Declared before the sockets, so that it outlives them. It is never run, since the connects
    // below are blocking.
    asio::io_context context;
    std::vector<asio::ip::tcp::socket> held;
    for (int i = 0; i < 200; ++i) {
        held.emplace_back(context);
        held.back().connect(
            asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), process.port));
    }
    // Taking the connections in costs a burst of work, longer on a loaded machine; after it the
    // server should go quiet. A spinning accept loop never does: it keeps a whole core busy.
    bool quiet = false;
    std::chrono::milliseconds busiest{0};
    // At most ten windows of half a second, ending at the first quiet one. Quiet means under 100
    // ms of processor time in 500 ms, a fifth of one core, whereas a spinning loop would use about
    // 500 ms.
    for (int window = 0; window < 10 && !quiet; ++window) {
        const auto before = process.ProcessorTime();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const auto used = process.ProcessorTime() - before;
        busiest = std::max(busiest, used);
        quiet = used.count() < 100;
    }
    EXPECT_TRUE(quiet) << "the accept loop spins: " << busiest.count() << " ms in half a second";
    // The 200 sockets are still open here, so an answer means a new client gets in despite them.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::string answer =
            RawExchange(process.port,
                        "GET /ip HTTP/1.1\r\nHost: quorvane.localhost\r\nConnection: close\r\n\r\n",
                        std::chrono::seconds(2));
        EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << "attempt " << attempt << ": " << answer;
    }
    held.clear();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace localserver::testing

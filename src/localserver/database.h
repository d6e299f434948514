#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace localserver {

/// One prepared SQL statement, reset when it goes out of scope. Columns and parameters count
/// from 0 and 1 respectively, as in SQLite.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    /// Borrows a statement of a connection's cache, which `inUse` marks until this ends.
    Statement(sqlite3* db, sqlite3_stmt* borrowed, bool* inUse);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::string_view text);
    Statement& Bind(int index, int64_t value);
    Statement& BindNull(int index);
    /// Steps once: true while a row is there to read.
    bool Step();
    /// Steps to the end, for statements that answer no rows.
    void Run();
    std::string Text(int column) const;
    int64_t Integer(int column) const;
    bool IsNull(int column) const;

private:
    sqlite3* _db;
    sqlite3_stmt* _statement = nullptr;
    bool* _inUse = nullptr;  // set for a borrowed statement
};

/// One connection to the server's database file.
class Connection {
public:
    explicit Connection(const std::filesystem::path& file);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Execute(std::string_view sql);
    /// A statement for the text, compiled once per connection and kept for the next use.
    Statement Prepare(std::string_view sql);
    /// Rows changed by the last insert, update or delete.
    int Changes() const;

private:
    struct Cached {
        sqlite3_stmt* statement = nullptr;
        bool inUse = false;
    };

    sqlite3* _db = nullptr;
    std::unordered_map<std::string, Cached> _cache;
};

/// How a database comes to be open.
enum class DatabaseOpening : uint8_t {
    /// The constructor opens it and throws when it cannot.
    Now,
    /// The writer thread opens it, so that the caller goes on while the file is made, migrated
    /// and synced; reads and writes wait for it, and fail with its error when it cannot be used.
    InBackground,
};

/// The server's SQLite database in WAL mode. Reads run at once on a pooled connection of the
/// calling thread. Writes are queued to one writer thread that groups every queued write into a
/// single transaction, each write under its own savepoint, syncs once, and only then reports
/// each outcome: a write is durable when its callback runs. A write that throws is rolled back
/// alone and its callback receives the exception. Several processes may open one file.
class Database {
public:
    using WriteJob = std::function<void(Connection&)>;
    using Done = std::function<void(std::exception_ptr)>;

    /// Opens (creating when needed) the file and brings its tables up to date. Throws
    /// std::runtime_error naming the file when it cannot be opened or is not a database; opened
    /// in the background, that error is WaitUntilOpen's, and every read's and write's.
    /// `prepare` runs in the opening's transaction once the tables are current: the tables and
    /// rows of the server's parts that keep their own (the game server's).
    explicit Database(std::filesystem::path file, DatabaseOpening opening = DatabaseOpening::Now,
                      WriteJob prepare = {});
    /// Finishes the opening and the queued writes, then closes.
    ~Database();

    /// Waits until the file is open and its tables are current; throws the opening's error.
    void WaitUntilOpen() const;
    /// Whether the opening has ended, well or not: WaitUntilOpen then returns at once.
    bool OpeningEnded() const;

    /// Runs a read on a connection of the pool; answers what the job answers.
    template <typename Job>
    auto Read(Job&& job) -> decltype(job(std::declval<Connection&>()));
    /// Queues a write; `done` runs on the writer thread after the sync.
    void Write(WriteJob job, Done done);
    /// Queues a write and waits for its sync; rethrows the job's exception.
    void WriteAndWait(WriteJob job);

    const std::filesystem::path& File() const { return _file; }

private:
    struct Pending {
        WriteJob job;
        Done done;
    };

    void Open(const WriteJob& prepare);
    std::unique_ptr<Connection> TakeReader();
    void GiveBackReader(std::unique_ptr<Connection> reader);
    void WriterLoop();
    void CommitGroup(std::vector<Pending>& group);

    std::filesystem::path _file;
    std::unique_ptr<Connection> _writer;
    mutable std::mutex _openLock;
    mutable std::condition_variable _openEnded;
    std::atomic<bool> _opened{false};  // ended well: the fast path of every read
    bool _openingEnded = false;
    std::exception_ptr _openFailure;
    std::mutex _readersLock;
    std::vector<std::unique_ptr<Connection>> _readers;
    std::mutex _queueLock;
    std::condition_variable _queueChanged;
    std::deque<Pending> _queue;
    bool _stopping = false;
    std::thread _writerThread;
};

template <typename Job>
auto Database::Read(Job&& job) -> decltype(job(std::declval<Connection&>())) {
    if (!_opened.load(std::memory_order_acquire)) WaitUntilOpen();
    std::unique_ptr<Connection> reader = TakeReader();
    struct GiveBack {
        Database* self;
        std::unique_ptr<Connection>& reader;
        ~GiveBack() { self->GiveBackReader(std::move(reader)); }
    } giveBack{this, reader};
    reader->Execute("BEGIN");
    struct End {
        Connection& connection;
        ~End() {
            try {
                connection.Execute("COMMIT");
            } catch (...) {
            }
        }
    } end{*reader};
    return job(*reader);
}

}  // namespace localserver

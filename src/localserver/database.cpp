/*
 * Keeps the server's data in one SQLite file, with a single writer thread and a pool of
 * connections for reading. Opening brings the schema up to date in one transaction. Write queues a
 * job; WriterLoop takes queued jobs in groups, and CommitGroup runs each group in one transaction,
 * with a savepoint per job so that one failing job does not undo the others. Each job's callback
 * runs on the writer thread once the group's outcome is known. Statements are cached per
 * connection and lent out, so a Statement must be gone before its Connection is.
 */
#include "localserver/database.h"

#include "localserver/context.h"

#include <sqlite3.h>

#include <stdexcept>

namespace localserver {
namespace {

// Each step adds what the tables lacked; the schema version is SQLite's user_version.
constexpr std::string_view kSchema[] = {
    R"sql(
    CREATE TABLE players (
        id TEXT NOT NULL, entity TEXT NOT NULL, created_ms INTEGER NOT NULL,
        PRIMARY KEY (entity, id));
    CREATE TABLE tokens (
        token TEXT PRIMARY KEY, entity TEXT NOT NULL, player TEXT NOT NULL,
        created_ms INTEGER NOT NULL);
    CREATE TABLE aliases (
        entity TEXT NOT NULL, alias TEXT NOT NULL, player TEXT NOT NULL,
        PRIMARY KEY (entity, alias));
    CREATE TABLE player_data (
        entity TEXT NOT NULL, player TEXT NOT NULL, data_key TEXT NOT NULL, data TEXT NOT NULL,
        updated_ms INTEGER NOT NULL, PRIMARY KEY (entity, player, data_key));
    CREATE TABLE inventory (
        entity TEXT NOT NULL, player TEXT NOT NULL, resource_id TEXT NOT NULL,
        quantity INTEGER NOT NULL, PRIMARY KEY (entity, player, resource_id));
    CREATE TABLE consent (
        id INTEGER PRIMARY KEY, entity TEXT NOT NULL, player TEXT NOT NULL,
        fields TEXT NOT NULL, received_ms INTEGER NOT NULL);
    CREATE TABLE analytics_tokens (token TEXT PRIMARY KEY, expires_s INTEGER NOT NULL);
    CREATE TABLE analytics_batches (
        id INTEGER PRIMARY KEY, topic TEXT NOT NULL, body TEXT NOT NULL,
        received_ms INTEGER NOT NULL);
    CREATE TABLE analytics_messages (
        id INTEGER PRIMARY KEY, batch INTEGER NOT NULL, topic TEXT NOT NULL, name TEXT NOT NULL,
        attributes TEXT NOT NULL, data TEXT NOT NULL);
    )sql",
    // Tokens are kept as digests from here on; the step's code turns the stored ones.
    "SELECT 1",
    // The store stand-in: the purchases it took and the faults it is to play.
    R"sql(
    CREATE TABLE IF NOT EXISTS store_purchases (
        transaction_id TEXT PRIMARY KEY, account TEXT NOT NULL, product TEXT NOT NULL,
        state TEXT NOT NULL, receipt TEXT NOT NULL, created_ms INTEGER NOT NULL);
    CREATE INDEX IF NOT EXISTS store_purchases_account ON store_purchases (account, state);
    CREATE TABLE IF NOT EXISTS store_faults (product TEXT PRIMARY KEY, reason TEXT NOT NULL);
    )sql",
    // What the crash-reporting and support partners received from the game.
    R"sql(
    CREATE TABLE IF NOT EXISTS crash_reports (
        id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL, message TEXT NOT NULL,
        stack TEXT NOT NULL, log TEXT NOT NULL, app_version TEXT NOT NULL,
        device_id TEXT NOT NULL, received_ms INTEGER NOT NULL);
    CREATE TABLE IF NOT EXISTS support_sessions (
        id INTEGER PRIMARY KEY AUTOINCREMENT, action TEXT NOT NULL, user_id TEXT NOT NULL,
        user_name TEXT NOT NULL, fields TEXT NOT NULL, received_ms INTEGER NOT NULL);
    )sql",
    // The push partner's devices, and the token and language each player registered.
    R"sql(
    CREATE TABLE IF NOT EXISTS push_devices (device TEXT PRIMARY KEY, token TEXT NOT NULL UNIQUE);
    CREATE TABLE IF NOT EXISTS push_registrations (
        user_id TEXT PRIMARY KEY, token TEXT NOT NULL, language TEXT NOT NULL);
    )sql",
    // The partner stand-ins: what each partner SDK sent.
    R"sql(
    CREATE TABLE IF NOT EXISTS partner_records (
        id INTEGER PRIMARY KEY, partner TEXT NOT NULL, kind TEXT NOT NULL, body TEXT NOT NULL,
        received_ms INTEGER NOT NULL);
    )sql",
    // A message names itself by its "id" attribute (and whether it is the early copy): one the
    // game sends again, not knowing whether the first copy arrived, is stored once. The step's
    // code adds the column where the table lacks it.
    R"sql(
    CREATE UNIQUE INDEX IF NOT EXISTS analytics_messages_by_id
        ON analytics_messages (topic, message_id);
    )sql",
    // The stand-in social network: its accounts, who is whose friend there, and the digests of
    // the access tokens it gave out.
    R"sql(
    CREATE TABLE IF NOT EXISTS network_accounts (
        id TEXT PRIMARY KEY, login TEXT NOT NULL UNIQUE, name TEXT NOT NULL,
        password_hash TEXT NOT NULL);
    CREATE TABLE IF NOT EXISTS network_friends (
        account_id TEXT NOT NULL, friend_id TEXT NOT NULL, PRIMARY KEY (account_id, friend_id));
    CREATE TABLE IF NOT EXISTS network_tokens (
        digest TEXT PRIMARY KEY, account_id TEXT NOT NULL, permissions TEXT NOT NULL,
        expires_s INTEGER NOT NULL);
    )sql",
    // When the support desk ended each of its sessions.
    R"sql(
    CREATE TABLE IF NOT EXISTS support_session_ends (
        session_id INTEGER PRIMARY KEY, ended_ms INTEGER NOT NULL);
    )sql",
};
// Position in kSchema, counted from zero. A file remembers how many steps it has had, so new steps
// belong at the end: inserting one earlier would shift this number and make existing files skip or
// repeat steps.
constexpr int64_t kMessageIdStep = 6;

// SQLite has no "IF NOT EXISTS" for adding a column, so the table is inspected first. Rows already
// there get NULL, and a unique index treats NULLs as distinct, so old messages do not collide.
void AddMessageIdColumn(Connection& connection) {
    {
        // Column 1 of table_info is the column's name. The block ends this statement before the
        // table is altered.
        Statement columns = connection.Prepare("PRAGMA table_info(analytics_messages)");
        while (columns.Step()) {
            if (columns.Text(1) == "message_id") return;
        }
    }
    connection.Execute("ALTER TABLE analytics_messages ADD COLUMN message_id TEXT");
}

// Replaces every token stored in the clear by its digest, so that sessions given out before
// the change stay valid.
void DigestStoredTokens(Connection& connection) {
    // All tokens are read before the first update, so that no row is changed while the query is
    // still walking the table. This must run once per file: a digest of a digest would match no
    // session.
    for (const char* table : {"tokens", "analytics_tokens"}) {
        std::vector<std::string> tokens;
        {
            Statement all = connection.Prepare(fmt::format("SELECT token FROM {}", table));
            while (all.Step()) tokens.push_back(all.Text(0));
        }
        for (const auto& token : tokens) {
            connection.Prepare(fmt::format("UPDATE {} SET token = ? WHERE token = ?", table))
                .Bind(1, TokenDigest(token))
                .Bind(2, token)
                .Run();
        }
    }
}

[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
    throw std::runtime_error(fmt::format("{}: {}", what, db != nullptr ? sqlite3_errmsg(db) : "?"));
}

}  // namespace

// Makes a statement of its own, which the destructor finalizes. The length is passed because a
// string_view need not end in a zero.
Statement::Statement(sqlite3* db, std::string_view sql) : _db(db) {
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &_statement, nullptr) !=
        SQLITE_OK) {
        Fail(db, "Could not prepare a statement");
    }
}

// Borrows a cached statement and marks it as taken until the destructor gives it back.
Statement::Statement(sqlite3* db, sqlite3_stmt* borrowed, bool* inUse)
    : _db(db), _statement(borrowed), _inUse(inUse) {
    *_inUse = true;
}

Statement::~Statement() {
    if (_inUse == nullptr) {
        sqlite3_finalize(_statement);
        return;
    }
    // Resetting ends the query and its hold on the database, but keeps the bound values; they are
    // cleared separately so that the next borrower does not inherit them.
    sqlite3_reset(_statement);
    sqlite3_clear_bindings(_statement);
    *_inUse = false;
}

// Parameters count from 1. SQLITE_TRANSIENT makes SQLite copy the text at once, so a temporary
// such as a fresh digest may be passed.
Statement& Statement::Bind(int index, std::string_view text) {
    sqlite3_bind_text(_statement, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::Bind(int index, int64_t value) {
    sqlite3_bind_int64(_statement, index, value);
    return *this;
}

Statement& Statement::BindNull(int index) {
    sqlite3_bind_null(_statement, index);
    return *this;
}

// True means a row is ready for Text, Integer and IsNull; false means the statement is done.
// Anything else, a broken constraint or a lock timeout for example, throws.
bool Statement::Step() {
    const int result = sqlite3_step(_statement);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    Fail(_db, "A statement failed");
}

// Steps to the end and drops any rows, for statements run for their effect.
void Statement::Run() {
    while (Step()) {
    }
}

// Columns count from 0. The text is fetched before its size, because fetching may convert the
// value and change the size. NULL gives an empty text, so IsNull is needed to tell the two apart.
std::string Statement::Text(int column) const {
    const auto* text = sqlite3_column_text(_statement, column);
    const int size = sqlite3_column_bytes(_statement, column);
    return text != nullptr
               ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size))
               : std::string();
}

// A NULL reads as 0.
int64_t Statement::Integer(int column) const { return sqlite3_column_int64(_statement, column); }

bool Statement::IsNull(int column) const {
    return sqlite3_column_type(_statement, column) == SQLITE_NULL;
}

// SQLITE_OPEN_NOMUTEX turns off SQLite's own locking of the connection, so one connection must not
// be used by two threads at the same time. The writer thread and the reader pool are arranged to
// keep to that.
Connection::Connection(const std::filesystem::path& file) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &_db, flags, nullptr) != SQLITE_OK) {
        const std::string message = _db != nullptr ? sqlite3_errmsg(_db) : "out of memory";
        // A failed open can still leave a handle, and the destructor does not run when a
        // constructor throws, so it is closed here.
        sqlite3_close(_db);
        _db = nullptr;
        throw std::runtime_error(
            fmt::format("Could not open the database {}: {}", file.string(), message));
    }
    // Waits up to ten seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(_db, 10000);
    try {
        // With write-ahead logging, readers go on while the writer commits; FULL syncs the log at
        // each commit. The last two settings belong to the connection rather than the file, so
        // each new connection has to set them.
        Execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    } catch (const std::exception& error) {
        sqlite3_close(_db);
        _db = nullptr;
        throw std::runtime_error(
            fmt::format("The database {} cannot be used: {}", file.string(), error.what()));
    }
}

Connection::~Connection() {
    // sqlite3_close refuses to close while statements remain, so the cached ones are finalized
    // first.
    for (auto& [sql, cached] : _cache) sqlite3_finalize(cached.statement);
    sqlite3_close(_db);
}

// Looks the statement up by its exact text and prepares it on first use. Entries stay until the
// connection closes, so changing values should be bound rather than written into the text, or each
// one would add an entry.
Statement Connection::Prepare(std::string_view sql) {
    auto found = _cache.find(std::string(sql));
    if (found == _cache.end()) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(_db, sql.data(), static_cast<int>(sql.size()), &statement,
                               nullptr) != SQLITE_OK) {
            Fail(_db, "Could not prepare a statement");
        }
        found = _cache.emplace(std::string(sql), Cached{statement, false}).first;
    }
    // The same text inside a statement that is still open gets a statement of its own.
    if (found->second.inUse) return Statement(_db, sql);
    // The Statement keeps a pointer to this flag, so the cache entry must stay in place while the
    // Statement lives.
    return Statement(_db, found->second.statement, &found->second.inUse);
}

void Connection::Execute(std::string_view sql) {
    const std::string text(sql);
    char* message = nullptr;
    if (sqlite3_exec(_db, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // SQLite allocated this message, so it is copied before being freed.
        const std::string copy = message != nullptr ? message : sqlite3_errmsg(_db);
        sqlite3_free(message);
        throw std::runtime_error(copy);
    }
}

// Rows touched by the latest insert, update or delete on this connection; an update that matched
// nothing gives 0.
int Connection::Changes() const { return sqlite3_changes(_db); }

// With DatabaseOpening::Now the file is opened on the caller's thread and a failure leaves the
// constructor. Otherwise the writer thread opens it, and the failure is kept for WaitUntilOpen and
// for queued writes.
Database::Database(std::filesystem::path file, DatabaseOpening opening, WriteJob prepare)
    : _file(std::move(file)) {
    if (opening == DatabaseOpening::Now) {
        Open(prepare);
        _opened = true;
        _openingEnded = true;
        // Started only after Open has succeeded: a throw with the thread already running would
        // destroy a joinable thread and end the process.
        _writerThread = std::thread([this] { WriterLoop(); });
        return;
    }
    _writerThread = std::thread([this, prepare = std::move(prepare)] {
        std::exception_ptr failure;
        try {
            Open(prepare);
        } catch (...) {
            failure = std::current_exception();
        }
        {
            std::lock_guard lock(_openLock);
            _openFailure = failure;
            _openingEnded = true;
            _opened = !failure;
        }
        _openEnded.notify_all();
        // Entered even after a failed opening, so that queued writes still get their callback,
        // with the error.
        WriterLoop();
    });
}

// The writer loop empties its queue before it stops, so writes already queued are run and their
// callbacks called before this returns.
Database::~Database() {
    {
        std::lock_guard lock(_queueLock);
        _stopping = true;
    }
    _queueChanged.notify_all();
    _writerThread.join();
}

// Does the upgrade and "prepare" in one transaction, so a failure leaves the file at its former
// version.
void Database::Open(const WriteJob& prepare) {
    _writer = std::make_unique<Connection>(_file);
    try {
        // Takes the write lock before the version is read, so that another process cannot upgrade
        // the file in between.
        _writer->Execute("BEGIN IMMEDIATE");
        int64_t version = 0;
        {
            Statement read = _writer->Prepare("PRAGMA user_version");
            if (read.Step()) version = read.Integer(0);
        }
        // A file at version 7 runs steps 7 and 8 and is then marked 9; a new file starts at 0 and
        // runs them all.
        for (int64_t step = version; step < static_cast<int64_t>(std::size(kSchema)); ++step) {
            // The column must exist before this step's index names it.
            if (step == kMessageIdStep) AddMessageIdColumn(*_writer);
            _writer->Execute(kSchema[step]);
            if (step == 1) DigestStoredTokens(*_writer);
        }
        _writer->Execute(fmt::format("PRAGMA user_version={}", std::size(kSchema)));
        // Runs at each opening, not just on a new file, and after the schema is complete.
        if (prepare) prepare(*_writer);
        _writer->Execute("COMMIT");
    } catch (const std::exception& error) {
        // Closing the connection rolls back the open transaction. The empty pointer later tells
        // CommitGroup that there is no database.
        _writer.reset();
        throw std::runtime_error(
            fmt::format("The database {} cannot be used: {}", _file.string(), error.what()));
    }
}

// Each caller gets the opening's error thrown again, not just the first.
void Database::WaitUntilOpen() const {
    std::unique_lock lock(_openLock);
    _openEnded.wait(lock, [this] { return _openingEnded; });
    if (_openFailure) std::rethrow_exception(_openFailure);
}

// Also true when the opening failed; WaitUntilOpen tells the two apart.
bool Database::OpeningEnded() const {
    std::lock_guard lock(_openLock);
    return _openingEnded;
}

std::unique_ptr<Connection> Database::TakeReader() {
    {
        std::lock_guard lock(_readersLock);
        if (!_readers.empty()) {
            auto reader = std::move(_readers.back());
            _readers.pop_back();
            return reader;
        }
    }
    // Opened outside the lock, so a slow open does not hold up others. The pool grows to the
    // largest number of readers out at once, and readers that are given back stay open.
    return std::make_unique<Connection>(_file);
}

void Database::GiveBackReader(std::unique_ptr<Connection> reader) {
    std::lock_guard lock(_readersLock);
    _readers.push_back(std::move(reader));
}

// Returns before the job has run. The callback comes later on the writer thread, so it should be
// short and must not throw: nothing in the loop would catch it.
void Database::Write(WriteJob job, Done done) {
    {
        std::lock_guard lock(_queueLock);
        _queue.push_back({std::move(job), std::move(done)});
    }
    _queueChanged.notify_one();
}

// Must not be called from a write job or a callback: the writer thread would then wait for itself
// forever.
void Database::WriteAndWait(WriteJob job) {
    std::mutex lock;
    std::condition_variable finished;
    bool over = false;
    std::exception_ptr failure;
    Write(std::move(job), [&](std::exception_ptr error) {
        std::lock_guard guard(lock);
        failure = error;
        over = true;
        // Notified while the lock is held, so the waiting side cannot return and destroy the
        // condition variable during the call.
        finished.notify_one();
    });
    std::unique_lock guard(lock);
    finished.wait(guard, [&] { return over; });
    if (failure) std::rethrow_exception(failure);
}

void Database::WriterLoop() {
    // Bounded so that one group's commit never waits behind an endless stream of writes.
    constexpr size_t kLargestGroup = 2048;
    std::vector<Pending> group;
    for (;;) {
        {
            std::unique_lock lock(_queueLock);
            _queueChanged.wait(lock, [&] { return _stopping || !_queue.empty(); });
            // Empty after the wait means stopping; while anything is queued the loop goes on, even
            // during shutdown.
            if (_queue.empty()) return;
            // With 5000 writes waiting, the groups are 2048, 2048 and 904.
            while (!_queue.empty() && group.size() < kLargestGroup) {
                group.push_back(std::move(_queue.front()));
                _queue.pop_front();
            }
        }
        CommitGroup(group);
        group.clear();
    }
}

// Sharing one transaction lets many small writes share the cost of one synced commit.
void Database::CommitGroup(std::vector<Pending>& group) {
    if (!_writer) {
        // The file could not be opened: every write fails with that error.
        for (Pending& pending : group) {
            if (pending.done) pending.done(_openFailure);
        }
        return;
    }
    std::vector<std::exception_ptr> outcomes(group.size());
    std::exception_ptr groupFailure;
    try {
        _writer->Execute("BEGIN IMMEDIATE");
        for (size_t i = 0; i < group.size(); ++i) {
            // If the second of three jobs throws, the first and third are still committed, and
            // only the second's callback gets an error.
            _writer->Execute("SAVEPOINT request");
            try {
                group[i].job(*_writer);
                _writer->Execute("RELEASE request");
            } catch (...) {
                outcomes[i] = std::current_exception();
                // Rolling back to a savepoint undoes the job but leaves the savepoint open, so it
                // has to be released as well.
                _writer->Execute("ROLLBACK TO request");
                _writer->Execute("RELEASE request");
            }
        }
        _writer->Execute("COMMIT");
    } catch (...) {
        // Reached when the transaction itself fails, at the commit for instance. Nothing of the
        // group was kept, so this error replaces each job's own outcome, successes included.
        groupFailure = std::current_exception();
        try {
            // SQLite may have ended the transaction already, in which case this fails and the
            // error is of no interest.
            _writer->Execute("ROLLBACK");
        } catch (...) {
        }
    }
    // Callbacks run after the commit, so one without an error means that the write is in the file.
    for (size_t i = 0; i < group.size(); ++i) {
        if (group[i].done) group[i].done(groupFailure ? groupFailure : outcomes[i]);
    }
}

}  // namespace localserver

/*
 * Stores settings as typed key-value rows in an SQLite database, opened on first use and shared
 * through a runtime service. The getters go through Read, the setters and DeleteKey through Write;
 * both fetch a prepared statement from the store and run it. On a corruption error the store moves
 * the file aside, opens a new one, and the operation is tried once more. When no file can be
 * created, an in-memory database takes its place, so the program goes on but keeps nothing after
 * the run.
 */
#include "engine/core/PlayerPrefs.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Trace.h"
#include "detail/SettingTrace.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// These numbers are written to the type column, so changing one would make existing databases read
// wrongly.
enum class ValueType { Int = 1, Float = 2, String = 3 };

// The open database. One per runtime (a service), or one for the process when there is none.
class SettingsStore {
public:
    ~SettingsStore() { CloseDb(); }

    // Opens on first use and again after CloseDb. The result is null only when the in-memory
    // fallback has failed too.
    sqlite3* db() {
        if (!_db) Open();
        return _db;
    }
    const std::string& path() const { return _path; }
    // Statements go first: sqlite3_close refuses with SQLITE_BUSY while one is not finalized.
    // Finalizing null does nothing, so a half-opened store can be closed as well.
    void CloseDb() {
        for (auto* s : {&_get, &_put, &_del}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        if (_db) sqlite3_close(_db);
        _db = nullptr;
    }
    // db() has to run before the member is read, since opening is what prepares the statements.
    sqlite3_stmt* get() { return db() ? _get : nullptr; }
    sqlite3_stmt* put() { return db() ? _put : nullptr; }
    sqlite3_stmt* del() { return db() ? _del : nullptr; }
    // A statement failed with damage found only now: move the file aside and start afresh.
    bool Recover(int rc) {
        // Only these two codes say that the file itself is bad. On others, such as SQLITE_BUSY or
        // SQLITE_FULL, the file stays where it is and the caller logs the error.
        if (rc != SQLITE_CORRUPT && rc != SQLITE_NOTADB) return false;
        std::string why = sqlite3_errstr(rc);
        // Closed before the rename, so this connection no longer holds the old file.
        CloseDb();
        MoveAside(why);
        Open();
        return _db != nullptr;
    }

private:
    void Open() {
        std::string dir = PlayerPrefs::DataDir();
        if (dir == ":memory:") {
            _path = ":memory:";
            if (!TryOpen(_path)) OpenMemory("cannot open an in-memory database");
            return;
        }
        std::error_code ec;
        // A failure here is not reported at once; it shows up as a failed TryOpen below.
        fs::create_directories(dir, ec);
        _path = (fs::path(dir) / "settings.db").string();
        std::string why;
        if (TryOpen(_path, &why)) return;
        // With no file on disk there is nothing to set aside: it could not even be created.
        if (!fs::exists(_path, ec)) {
            OpenMemory(fmt::format("cannot create '{}' ({})", _path, why));
            return;
        }
        // A file exists but could not be used. If the second try fails as well, memory is the last
        // resort.
        MoveAside(why);
        if (!TryOpen(_path, &why)) OpenMemory(fmt::format("cannot create '{}' ({})", _path, why));
    }

    void OpenMemory(const std::string& why) {
        Log::Error(fmt::format("stored settings: {}; settings are kept in memory for this run only", why));
        CloseDb();
        TryOpen(":memory:");
    }

    void MoveAside(const std::string& why) {
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
        std::string aside = _path + ".damaged-" + stamp;
        std::error_code ec;
        // Two files set aside within one second would share a stamp, so the second gets "-2" at
        // its end and the third "-3".
        for (int n = 2; fs::exists(aside, ec); ++n) aside = fmt::format("{}.damaged-{}-{}", _path, stamp, n);
        fs::rename(_path, aside, ec);
        if (ec) {
            Log::Error(fmt::format("stored settings: '{}' is damaged or unreadable ({}) and could not be moved aside ({})",
                                   _path, why, ec.message()));
            return;
        }
        // The journal belongs to the damaged file; it goes with it.
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            std::error_code e2;
            if (fs::exists(_path + suffix, e2)) fs::rename(_path + suffix, aside + suffix, e2);
        }
        Log::Error(fmt::format("stored settings: '{}' is damaged or unreadable ({}); moved aside to '{}', starting with defaults",
                               _path, why, aside));
    }

    bool Exec(const char* sql, std::string* why) {
        char* msg = nullptr;
        int rc = sqlite3_exec(_db, sql, nullptr, nullptr, &msg);
        if (rc != SQLITE_OK && why) *why = msg ? msg : sqlite3_errstr(rc);
        sqlite3_free(msg);
        return rc == SQLITE_OK;
    }

    // Leaves the connection and all three statements ready, or everything closed and null with a
    // reason in why.
    bool TryOpen(const std::string& path, std::string* why = nullptr) {
        std::string scratch;
        if (!why) why = &scratch;
        int rc = sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            *why = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
            // SQLite usually hands back a connection even when opening fails, to carry the
            // message, and it still has to be closed.
            CloseDb();
            return false;
        }
        sqlite3_busy_timeout(_db, 2000);
        // WAL + FULL: a write that returned survives a crash or power loss.
        bool ok = Exec("PRAGMA journal_mode=WAL", why) && Exec("PRAGMA synchronous=FULL", why) &&
                  Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)", why) &&
                  QuickCheck(why) &&
                  sqlite3_prepare_v2(_db, "SELECT type, value FROM prefs WHERE key = ?1", -1, &_get, nullptr) == SQLITE_OK &&
                  sqlite3_prepare_v2(_db, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", -1, &_put, nullptr) == SQLITE_OK &&
                  sqlite3_prepare_v2(_db, "DELETE FROM prefs WHERE key = ?1", -1, &_del, nullptr) == SQLITE_OK;
        if (!ok) {
            // Exec and QuickCheck write their own reason. After a failed prepare it is read here,
            // before CloseDb drops the connection that holds it.
            if (why->empty()) *why = sqlite3_errmsg(_db);
            CloseDb();
        }
        return ok;
    }

    bool QuickCheck(std::string* why) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) {
            *why = sqlite3_errmsg(_db);
            return false;
        }
        // A sound database answers with the single row "ok"; otherwise the rows describe the
        // damage.
        bool ok = sqlite3_step(st) == SQLITE_ROW &&
                  std::string([&] { auto* t = sqlite3_column_text(st, 0); return t ? reinterpret_cast<const char*>(t) : ""; }()) == "ok";
        if (!ok) *why = "integrity check failed";
        sqlite3_finalize(st);
        return ok;
    }

    sqlite3* _db = nullptr;
    sqlite3_stmt* _get = nullptr;
    sqlite3_stmt* _put = nullptr;
    sqlite3_stmt* _del = nullptr;
    std::string _path;
};

SettingsStore& Store() { return Runtime::Get().Service<SettingsStore>(); }

// One row, with its value read in all three forms. The getters use only the form that type names.
struct Stored {
    ValueType type;
    sqlite3_int64 i = 0;
    double f = 0;
    std::string s;
};

// An empty result stands for a missing key as well as a failed read, so the getters fall back to
// the default in both cases.
std::optional<Stored> Read(const std::string& key) {
    SettingsStore& store = Store();
    // The second pass follows a recovery. The statement is fetched again inside the loop because
    // Recover finalized the old one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3_stmt* st = store.get();
        if (!st) return std::nullopt;
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            Stored v{static_cast<ValueType>(sqlite3_column_int(st, 0))};
            v.i = sqlite3_column_int64(st, 1);
            v.f = sqlite3_column_double(st, 1);
            if (auto* t = sqlite3_column_text(st, 1)) v.s = reinterpret_cast<const char*>(t);
            // The text is already copied into v, as a reset invalidates column pointers. Without
            // the reset the open read would hold back checkpoints.
            sqlite3_reset(st);
            return v;
        }
        sqlite3_reset(st);
        if (rc == SQLITE_DONE) return std::nullopt;
        if (!store.Recover(rc)) {
            Log::Error(fmt::format("stored settings: cannot read '{}': {}", key, sqlite3_errstr(rc)));
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// One statement in autocommit mode is its own transaction: committed when it returns.
template <class Bind>
void Write(const std::string& key, sqlite3_stmt* (SettingsStore::*which)(), Bind bind, nlohmann::json traceValue) {
    // The key is ?1 in both statements, and bind fills in the rest. traceValue is moved only on
    // success, just before returning, so a retry still has it.
    SettingsStore& store = Store();
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3_stmt* st = (store.*which)();
        if (!st) return;
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        bind(st);
        int rc = sqlite3_step(st);
        sqlite3_reset(st);
        // A reset keeps the bindings, so the copied key and value are dropped here.
        sqlite3_clear_bindings(st);
        if (rc == SQLITE_DONE) {
            TraceSettingWritten(key, std::move(traceValue));
            return;
        }
        if (!store.Recover(rc)) {
            Log::Error(fmt::format("stored settings: '{}' could not be stored: {}", key, sqlite3_errstr(rc)));
            return;
        }
    }
}

}  // namespace

std::string PlayerPrefs::DataDir() {
    if (const std::string& dir = Runtime::Get().options().dataDir; !dir.empty()) return dir;
    // A relative XDG_DATA_HOME counts as unset, hence the test for a leading slash.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return (fs::path(x) / "hayfield").string();
    if (const char* h = std::getenv("HOME"); h && *h) return (fs::path(h) / ".local/share/hayfield").string();
    return "hayfield-data";
}

std::string PlayerPrefs::databasePath() {
    // Opening is what fills in the path, so it has to come first.
    Store().db();
    return Store().path();
}

void PlayerPrefs::Close() { Store().CloseDb(); }

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    auto v = Read(key);
    // The type must match exactly: after SetFloat(key, 2) this gives the default, not 2.
    return v && v->type == ValueType::Int ? static_cast<int>(v->i) : defaultValue;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    auto v = Read(key);
    return v && v->type == ValueType::Float ? static_cast<float>(v->f) : defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    auto v = Read(key);
    return v && v->type == ValueType::String ? v->s : defaultValue;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Write(key, &SettingsStore::put, [&](sqlite3_stmt* st) {
        sqlite3_bind_int(st, 2, static_cast<int>(ValueType::Int));
        sqlite3_bind_int64(st, 3, value);
    }, value);
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    Write(key, &SettingsStore::put, [&](sqlite3_stmt* st) {
        sqlite3_bind_int(st, 2, static_cast<int>(ValueType::Float));
        // Every finite float fits a double exactly, so GetFloat returns the same value that was
        // set.
        sqlite3_bind_double(st, 3, value);
    }, value);
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Write(key, &SettingsStore::put, [&](sqlite3_stmt* st) {
        sqlite3_bind_int(st, 2, static_cast<int>(ValueType::String));
        sqlite3_bind_text(st, 3, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }, value);
}

// True for a value of any type, so GetInt may still return its default for this key.
bool PlayerPrefs::HasKey(const std::string& key) { return Read(key).has_value(); }

void PlayerPrefs::DeleteKey(const std::string& key) {
    // Deleting a missing key also ends in SQLITE_DONE, so it is traced too, with null as the
    // value.
    Write(key, &SettingsStore::del, [](sqlite3_stmt*) {}, nullptr);
}

// Clears the table with one statement and traces one event with a null key, not one for each
// setting.
void PlayerPrefs::DeleteAll() {
    SettingsStore& store = Store();
    sqlite3* db = store.db();
    if (!db) return;
    char* msg = nullptr;
    if (sqlite3_exec(db, "DELETE FROM prefs", nullptr, nullptr, &msg) != SQLITE_OK)
        Log::Error(fmt::format("stored settings: cannot clear: {}", msg ? msg : "?"));
    else
        Trace::Event("SettingWritten", {{"key", nullptr}, {"deleted", true}, {"all", true}});
    sqlite3_free(msg);
}

void PlayerPrefs::Save() {
    // Writes are committed already. This copies the write-ahead log into the main file, as far as
    // that goes without waiting for other connections.
    if (sqlite3* db = Store().db()) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

}  // namespace engine

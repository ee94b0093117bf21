/*
 * Checks that settings written through PlayerPrefs persist in settings.db under a data directory,
 * across clean restarts, a killed writer process and a damaged file. The fixture gives each test
 * its own directory but no runtime; most tests create one through Start(), and calling Start()
 * again closes the old runtime and reopens the same file. That second call is what shows a value
 * reached the disk and not just memory.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/Trace.h"
#include "tests/support/RuntimeFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("hf-prefs-" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The runtime goes first, so the database is closed before its directory is deleted.
        runtime.reset();
        std::error_code ec;
        // The error_code overload keeps a failed clean-up from throwing.
        fs::remove_all(dir, ec);
    }
    void Start() {
        // The old runtime must be gone before the new one is built; the assignment below would
        // otherwise construct the new one while the old still held the file.
        runtime.reset();
        auto o = hftest::HeadlessOptions();
        o.dataDir = dir.string();
        runtime = std::make_unique<Runtime>(o);
    }
    // Finds the files that damaged databases were moved to by their prefix, so the tests need not
    // know the rest of the name.
    std::vector<fs::path> Damaged() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("settings.db.damaged-", 0) == 0) out.push_back(e.path());
        return out;
    }
    fs::path dir;
    std::unique_ptr<Runtime> runtime;
};

TEST_F(PlayerPrefsTest, ValuesByTypeSurviveARestart) {
    Start();
    // Reading with a default must not store it, hence the HasKey check that follows.
    EXPECT_EQ(PlayerPrefs::GetInt("NormalStgaeTotalCount", 1), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("NormalStgaeTotalCount"));
    PlayerPrefs::SetInt("NormalStgaeTotalCount", 6);
    PlayerPrefs::SetFloat("volume", 0.25f);
    // Quotes and SQL in the value would break a statement built by pasting text together.
    PlayerPrefs::SetString("name", "O'Brien\"; DROP TABLE prefs; --");
    PlayerPrefs::SetInt("gone", 1);
    PlayerPrefs::DeleteKey("gone");
    EXPECT_EQ(PlayerPrefs::databasePath(), (dir / "settings.db").string());

    Start();  // a new runtime opens the file afresh
    EXPECT_EQ(PlayerPrefs::GetInt("NormalStgaeTotalCount", 1), 6);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "O'Brien\"; DROP TABLE prefs; --");
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    // Another type under a key reads as the default, as does a missing key.
    EXPECT_EQ(PlayerPrefs::GetInt("volume", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("NormalStgaeTotalCount", "d"), "d");
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("volume"));
    Start();
    EXPECT_FALSE(PlayerPrefs::HasKey("NormalStgaeTotalCount"));
}

TEST_F(PlayerPrefsTest, EachWriteIsTracedWithoutTheValuesOfSecrets) {
    Start();
    Trace::Capture trace;
    PlayerPrefs::SetInt("Ingame", 3);
    PlayerPrefs::SetString("AdSdkKey", "s3cr3t");
    PlayerPrefs::SetString("auth_token", "abc");
    ASSERT_EQ(trace.Count("SettingWritten"), 3);
    EXPECT_EQ(trace.events()[0]["key"], "Ingame");
    EXPECT_EQ(trace.events()[0]["value"], 3);
    // Events 1 and 2 belong to the two secret-looking keys: the write is traced, but with no value
    // field at all.
    for (int i = 1; i < 3; ++i) EXPECT_FALSE(trace.events()[static_cast<size_t>(i)].contains("value"));
    for (auto& e : trace.events()) EXPECT_EQ(e.dump().find("s3cr3t"), std::string::npos);
}

TEST_F(PlayerPrefsTest, AWriterKilledMidWayLosesNothingItCommitted) {
    int pipeFd[2];
    ASSERT_EQ(pipe(pipeFd), 0);
    // The fixture has started no runtime yet, so the child opens its own database connection;
    // SQLite connections must not be carried across a fork.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFd[0]);
        auto o = hftest::HeadlessOptions();
        o.dataDir = dir.string();
        Runtime rt(o);
        // Keys cycle through k0 to k499, so write 612 replaces the value 112 in k112, and the
        // string's length is the write's number modulo 97.
        for (int i = 0;; ++i) {
            PlayerPrefs::SetInt("k" + std::to_string(i % 500), i);
            PlayerPrefs::SetString("s", std::string(static_cast<size_t>(i % 97), 'x'));
            // Reported only once both writes returned, i.e. were committed.
            if (write(pipeFd[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    // Unless the parent closes its own write end, the draining read below would never see end of
    // file.
    close(pipeFd[1]);
    // Waiting for 700 means the 500 keys have been filled and some of them overwritten before the
    // kill.
    int last = -1, v = 0;
    while (last < 700 && read(pipeFd[0], &v, sizeof v) == sizeof v) last = v;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    while (read(pipeFd[0], &v, sizeof v) == sizeof v) last = v;  // reports already in the pipe
    close(pipeFd[0]);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(last, 700);

    Log::Capture log;
    Start();
    // Every reported write is there; the one in flight at the kill may be there too.
    for (int i = std::max(0, last - 499); i <= last; ++i) {
        // With last = 700 the loop covers 201 to 700. k201 must hold 201, or 701 if the next write
        // was committed but not reported; 701 is both last + 1 and 201 + 500.
        int stored = PlayerPrefs::GetInt("k" + std::to_string(i % 500), -1);
        EXPECT_TRUE(stored == i || (stored == last + 1 && stored == i + 500)) << "k" << i % 500 << " = " << stored;
    }
    size_t s = PlayerPrefs::GetString("s").size();
    // For last = 700 the length is 21, or 22 if the string of write 701 also got through.
    EXPECT_TRUE(s == static_cast<size_t>(last % 97) || s == static_cast<size_t>((last + 1) % 97)) << s;
    EXPECT_TRUE(Damaged().empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(PlayerPrefsTest, ADamagedDatabaseIsMovedAsideAndDefaultsAreUsed) {
    {
        std::ofstream f(dir / "settings.db", std::ios::binary);
        f << "this is not a database, just some bytes that happen to sit here" << std::string(4096, '\x7f');
    }
    Log::Capture log;
    Start();
    EXPECT_EQ(PlayerPrefs::GetInt("NormalStgaeTotalCount", 1), 1);
    auto damaged = Damaged();
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_TRUE(log.Contains("is damaged or unreadable"));
    EXPECT_TRUE(log.Contains("moved aside to '" + damaged[0].string() + "'"));
    {
        std::ifstream f(damaged[0], std::ios::binary);
        std::string head(16, '\0');
        f.read(head.data(), 16);
        EXPECT_EQ(head, "this is not a da");  // kept as it was, not overwritten
    }
    // A fresh database must have taken the place of the damaged one, or this write would not
    // survive the restart.
    PlayerPrefs::SetInt("NormalStgaeTotalCount", 2);
    Start();
    EXPECT_EQ(PlayerPrefs::GetInt("NormalStgaeTotalCount", 1), 2);

    // Damage found after opening (a page overwritten behind our back) takes the same path.
    runtime.reset();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "settings.db").c_str(), &db), SQLITE_OK);
        // Moves the pages held in the write-ahead log into the main file and empties the log, so
        // the damage below hits the place where the data now lives.
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // Opening with both in and out keeps the contents; the 16 bytes written replace just the
        // header string that starts an SQLite file.
        std::fstream f(dir / "settings.db", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(0);
        f << "garbage header!!";
    }
    Start();
    EXPECT_EQ(PlayerPrefs::GetInt("NormalStgaeTotalCount", 1), 1);
    // The first damaged copy is still there, so the second must have been given a name of its own.
    EXPECT_EQ(Damaged().size(), 2u);
}

TEST_F(PlayerPrefsTest, InMemorySettingsForTests) {
    auto o = hftest::HeadlessOptions();  // dataDir ":memory:"
    runtime = std::make_unique<Runtime>(o);
    PlayerPrefs::SetInt("a", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
    EXPECT_EQ(PlayerPrefs::databasePath(), ":memory:");
    // An in-memory database ends with its connection, so the next runtime starts without the key,
    // and nothing is written to the fixture's directory.
    runtime = nullptr;
    runtime = std::make_unique<Runtime>(o);
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(fs::is_empty(dir));
}

}  // namespace

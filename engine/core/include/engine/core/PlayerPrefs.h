#pragma once
// PlayerPrefs: integer, float and string settings by key, stored at once in <dataDir>/settings.db
// (SQLite). A damaged database is moved aside (settings.db.damaged-<time>) and defaults are used.
#include <string>

namespace engine {

class PlayerPrefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = {});
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Every write is already durable when it returns; Save checkpoints the journal.
    static void Save();

    // The folder for settings.db: the runtime's dataDir, else $XDG_DATA_HOME/hayfield or
    // ~/.local/share/hayfield. ":memory:" keeps settings in memory.
    static std::string DataDir();
    // The database file in use (":memory:" when in memory).
    static std::string databasePath();
    // Closes the database; the next call opens it again (tests use it as a restart).
    static void Close();
};

}  // namespace engine

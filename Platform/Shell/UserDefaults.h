// UserDefaults: the process's standard user defaults, a store of integers, floats, doubles and texts by key;
// numbers keep their type code. The standard store lives in memory until it is opened over a file; then
// Synchronize writes every value to that file by atomic replace (AtomicFileWrite.h), so a crash never leaves
// half a file behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

/// One stored value. Numbers keep the type letter of the number they were stored as, in the file too: one of
/// "cCiIsSlLqQ" for integers ('q' unless a writer said otherwise), 'f' for floats, 'd' for doubles.
struct UserDefaultValue
{
    enum Kind : uint8_t
    {
        kInteger,
        kFloat,
        kString,
    };
    Kind kind = kString;
    char numberType = 0;
    int64_t integer = 0;
    double real = 0.0;
    std::string text;
};

class UserDefaultsStore
{
public:
    using Values = std::map<std::string, UserDefaultValue>;

    /// An empty store kept in memory only.
    UserDefaultsStore() = default;
    /// A store over the file: its values are read now (a missing file is an empty store).
    explicit UserDefaultsStore(const std::string& path) { Open(path); }

    /// Forgets every value and reads the file (empty path: memory only), removing the temporaries of saves
    /// that a crash cut short. False when the file exists but
    /// cannot be read or is damaged; the store then holds the values before the damage (none when the file is
    /// no user-defaults file) and the reason is kept.
    bool Open(const std::string& path);
    const std::string& GetPath() const { return m_Path; }
    /// Keeps the values in memory only from now on (the file is left alone).
    void DetachFile();
    /// Why the last Open failed; empty after a good one.
    std::string GetOpenError() const;

    /// The value under the key; false when none is stored.
    bool Get(const std::string& key, UserDefaultValue& value) const;
    bool Has(const std::string& key) const;
    /// An integer of the type code (one of "cCiIsSlLqQ"; anything else stores 'q').
    void SetInteger(const std::string& key, int64_t value, char type = 'q');
    void SetFloat(const std::string& key, float value);
    void SetDouble(const std::string& key, double value);
    void SetString(const std::string& key, const std::string& value);

    /// Writes every value to the file by atomic replace; true when written, and true without a file. False
    /// (the old file left as it was) when the temporary file cannot be written or renamed.
    bool Synchronize();

    /// The file form of a set of values.
    static std::string Serialize(const Values& values);
    /// Reads the file form; false with the reason on anything malformed (nothing is stored in `values` then).
    static bool Parse(const void* data, size_t size, Values& values, std::string& error);
    /// The same, except that on damage `values` keeps every value read before it.
    static bool ParseValidEntries(const void* data, size_t size, Values& values, std::string& error);

private:
    mutable std::mutex m_Mutex;
    Values m_Values;
    std::string m_Path;
    std::string m_OpenError;
};

/// The process's standard store (never destroyed).
UserDefaultsStore& GetStandardUserDefaults();

/// The text stored under `key`, or `defaultValue` when the key holds no text.
std::string GetUserDefaultString(const std::string& key, const std::string& defaultValue);
/// Stores `value` as the text of `key`, replacing any earlier value; always true.
bool SetUserDefaultString(const std::string& key, const std::string& value);

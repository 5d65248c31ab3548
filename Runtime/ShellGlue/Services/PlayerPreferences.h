// PlayerPreferences: the scripts' preferences in the standard user defaults. A key is stored with every at
// sign replaced by an underscore; each read answers the caller's default unless the stored value is of the
// kind it asks for (no conversion between integers, floats and texts).
#pragma once

#include <cstdint>
#include <string>

/// The stored form of a key: every '@' becomes '_'.
std::string PlayerPrefsKey(const std::string& key);

/// Store under the escaped key; always true.
bool PlayerPrefsSetInt(const std::string& key, int32_t value);
bool PlayerPrefsSetFloat(const std::string& key, float value);
bool PlayerPrefsSetString(const std::string& key, const std::string& value);

/// The value when it is a number of an integer type ("cCiIsSlLqQ"), cut to 32 bits; else the default.
int32_t PlayerPrefsGetInt(const std::string& key, int32_t defaultValue);
/// The value when it is a number of type 'f' or 'd'; else the default.
float PlayerPrefsGetFloat(const std::string& key, float defaultValue);
/// The value when it is a text; else the default.
std::string PlayerPrefsGetString(const std::string& key, const std::string& defaultValue);
/// The text stored under the escaped key; false (nothing written) when none is, or the value is a number.
bool PlayerPrefsTryGetString(const std::string& key, std::string& value);
/// Whether any value is stored under the escaped key.
bool PlayerPrefsHasKey(const std::string& key);
/// Writes the standard user defaults to storage now; false (logged) when that failed.
bool PlayerPrefsSave();

/// Opens the standard user defaults over their file: the shell's --defaults file, else the one in the library
/// folder ("Preferences/user.defaults"), created when missing. A damaged file is logged, read no further than
/// its valid values and moved aside ("user.defaults.unreadable", or ".unreadable.1" and so on when that name
/// is taken) before anything is saved; if it cannot be moved, nothing is saved over it. The engine's start
/// runs it; false without a library folder.
bool OpenPlayerPrefsStorage();

/// Lets the quality settings read the player's chosen level through PlayerPrefsGetInt.
void InstallPlayerPrefsHooks();

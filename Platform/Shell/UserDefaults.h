// UserDefaults: the process's standard user defaults, a store of text values by key.
#pragma once

#include <string>

/// The text stored under `key`, or `defaultValue` when the key holds none.
std::string GetUserDefaultString(const std::string& key, const std::string& defaultValue);
/// Stores `value` as the text of `key`, replacing any earlier value; always true.
bool SetUserDefaultString(const std::string& key, const std::string& value);

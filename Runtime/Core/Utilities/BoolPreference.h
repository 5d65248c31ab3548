// Yes/no preferences kept as the texts "yes" and "no" in the user defaults.
#pragma once

/// True for "yes", false for "no", `defaultValue` for anything else or a missing key (case matters).
bool GetBoolPreference(const char* key, bool defaultValue);
/// Stores "yes" or "no" under `key`.
void SetBoolPreference(const char* key, bool value);

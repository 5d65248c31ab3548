// The bindings that answer questions about the application, the device and the screen and keep the player
// preferences: the managed Application, SystemInfo, PlayerPrefs and Screen classes. All are static.
#pragma once

/// Registers every binding of the family.
void RegisterApplicationBindings();

// The family's parts, one file each; RegisterApplicationBindings calls them all.
void RegisterApplicationClassBindings();
void RegisterSystemInfoBindings();
void RegisterPlayerPrefsBindings();
void RegisterScreenBindings();

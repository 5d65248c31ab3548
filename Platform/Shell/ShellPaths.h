// ShellPaths: the application's documents, caches, library and bundle folders.
//
// Each folder is worked out once and cached for the process. The defaults follow the user's home
// folder, with one folder per application (QuarnGetApplicationFolderName) so that games never share their
// preferences, identity, saves or caches: documents "$HOME/Documents/<app>", caches "$XDG_CACHE_HOME/<app>"
// or "$HOME/.cache/<app>", library "$XDG_DATA_HOME/<app>" or "$HOME/.local/share/<app>"; the bundle is the
// data folder given to the player (the folder of the executable until the player sets it). Each root can
// be set explicitly, which replaces the cached value (the player's "--data", tests).
#pragma once

#include <string>

/// The documents folder, or null when neither $HOME nor the password database gives a home folder.
const char* QuarnGetDocumentsPath();
/// The bundle folder as UTF-8 text (never null; empty when nothing is known).
const char* QuarnGetBundlePath();
/// The caches folder as UTF-8 text (never null; empty when no home folder is known).
const char* QuarnGetCachesPath();
/// The library folder as UTF-8 text (never null; empty when no home folder is known).
const char* QuarnGetLibraryPath();

/// The application's folder name below the user's folders: the bundle's "CFBundleIdentifier" when it can
/// name one folder, else the bundle folder's own name, else "Quarn".
std::string QuarnGetApplicationFolderName();
/// Puts documents, caches and library at "<root>/Documents", "<root>/Caches" and "<root>/Library" (the
/// player's "--data"); null brings the defaults back.
void QuarnSetDataRoot(const char* root);

/// Replace the cached folders. A null path makes the next query work the default out again.
void QuarnSetDocumentsPath(const char* path);
void QuarnSetBundlePath(const char* path);
void QuarnSetCachesPath(const char* path);
void QuarnSetLibraryPath(const char* path);

/// Makes the folder and every missing folder above it (mode 0755); true when it exists afterwards.
bool QuarnMakeFolderPath(const std::string& path);

// ShellPaths: the application's documents, caches, library and bundle folders.
//
// Each folder is worked out once and cached for the process. The defaults follow the user's home
// folder: documents "$HOME/Documents", caches "$XDG_CACHE_HOME" or "$HOME/.cache", library
// "$XDG_DATA_HOME" or "$HOME/.local/share"; the bundle is the data folder given to the player (the
// folder of the executable until the player sets it). Each root can be set explicitly, which replaces
// the cached value (tests point them at temporary folders).
#pragma once

/// The documents folder, or null when neither $HOME nor the password database gives a home folder.
const char* QuarnGetDocumentsPath();
/// The bundle folder as UTF-8 text (never null; empty when nothing is known).
const char* QuarnGetBundlePath();
/// The caches folder as UTF-8 text (never null; empty when no home folder is known).
const char* QuarnGetCachesPath();
/// The library folder as UTF-8 text (never null; empty when no home folder is known).
const char* QuarnGetLibraryPath();

/// Replace the cached folders. A null path makes the next query work the default out again.
void QuarnSetDocumentsPath(const char* path);
void QuarnSetBundlePath(const char* path);
void QuarnSetCachesPath(const char* path);
void QuarnSetLibraryPath(const char* path);

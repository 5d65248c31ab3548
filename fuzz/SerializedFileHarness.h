// Loading of arbitrary bytes as a serialized file through the persistent manager, shared by the serialized-
// file fuzz target and the truncation and bit-flip sweep over its seed corpus.
#pragma once

#include <cstddef>
#include <cstdint>

/// Starts the fuzz runtime with a file system, the asynchronous read manager and the persistent manager (which
/// registers the type converters), once per process.
void StartSerializedFileHarness();

/// Stores `data` as a file in a scratch folder (removed at exit) and loads every object of it through the persistent
/// manager (the whole-file load with preallocated IDs when bit 1 of the first byte is set, else object by
/// object), so that references resolve and the objects awake; then queries, messages, clones and destroys each
/// loaded game object (a component list the load left unrepaired traps, as does a transform tree whose links
/// disagree or name a freed transform, after the load or a destroy), destroys the rest and forgets the file.
/// Returns how many objects the load left in the registry. `useLoaded`, when given, runs between the load and
/// the rest, with the input.
size_t LoadSerializedFileThroughManager(const uint8_t* data, size_t size,
                                        void (*useLoaded)(const uint8_t* data, size_t size) = nullptr);

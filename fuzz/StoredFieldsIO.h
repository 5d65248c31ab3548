// Script fields written and read the ways the fuzz targets of stored script fields take them: streamed,
// byte-swapped, or layout-tolerant against the class's own layout in either byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Objects/Services/ScriptingTypes.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"

struct MonoScriptCache;

/// A script class with its field cache and its stored layout.
struct StoredFieldsScript
{
    ScriptingClassPtr klass = nullptr;
    MonoScriptCache* cache = nullptr;
    TypeTree layout;
};

/// The four reads: streamed, byte-swapped, tolerant, tolerant and byte-swapped.
constexpr int kStoredFieldReads = 4;

/// Fills the script's cache and layout for `klass`.
void PrepareStoredFieldsScript(StoredFieldsScript& script, ScriptingClassPtr klass);
/// Whether the read `kind` takes big-endian data.
bool StoredFieldReadIsBigEndian(int kind);
/// The instance's script fields as the streamed writer stores them, byte-swapped to big-endian for the reads
/// that take it; empty when the swap failed.
std::vector<uint8_t> WriteStoredFields(const StoredFieldsScript& script, int kind, ScriptingObjectPtr instance);
/// Reads `size` bytes into `instance` with the read `kind`.
void ReadStoredFields(const StoredFieldsScript& script, int kind, ScriptingObjectPtr instance, const uint8_t* data,
                      size_t size);

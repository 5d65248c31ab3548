// The script-field transfers as MonoBehaviour calls them, one per transfer kind, and their installation
// into the scripting layer's hook table.
#pragma once

#include "Runtime/Objects/Services/ScriptingTypes.h"

class ReferenceRemapper;
class StreamBinaryReader;
class StreamBinaryWriter;
class SwappedStreamBinaryReader;
class TolerantBinaryReader;
class TypeTreeBuilder;
struct MonoScriptCache;

/// Transfers the serialized fields of `instance` (of `klass`) with the visitor, through the cached command
/// list of `cache` (a temporary list without a cache and for the swapped read).
void TransferScriptFields(StreamBinaryWriter& writer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* cache);
void TransferScriptFields(StreamBinaryReader& reader, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* cache);
void TransferScriptFields(SwappedStreamBinaryReader& reader, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* cache);
void TransferScriptFields(TypeTreeBuilder& builder, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* cache);
void TransferScriptFields(TolerantBinaryReader& reader, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* cache);
void TransferScriptFields(ReferenceRemapper& remapper, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          MonoScriptCache* cache);

/// Installs the transfers above into MonoBehaviour and the command-cache clean-up into the script caches.
void InstallScriptFieldTransfers();

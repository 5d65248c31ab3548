// The script-field transfer as the scripting layer calls it: one entry per transfer kind, each given the
// visitor, the managed instance, its class and its script cache (or null). The field serialization library
// (Runtime/Scripting/Fields, above this one) installs the entries; until it does, no script field is
// transferred.
#pragma once

#include "Runtime/Objects/Services/ScriptingTypes.h"

class ReferenceRemapper;
class StreamBinaryReader;
class StreamBinaryWriter;
class SwappedStreamBinaryReader;
class TolerantBinaryReader;
class TypeTreeBuilder;
struct MonoScriptCache;

struct ScriptFieldTransfers
{
    void (*write)(StreamBinaryWriter& writer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                  MonoScriptCache* cache);
    void (*read)(StreamBinaryReader& reader, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                 MonoScriptCache* cache);
    void (*remap)(ReferenceRemapper& remapper, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                  MonoScriptCache* cache);
    void (*typeTree)(TypeTreeBuilder& builder, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                     MonoScriptCache* cache);
    void (*swappedRead)(SwappedStreamBinaryReader& reader, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                        MonoScriptCache* cache);
    void (*tolerantRead)(TolerantBinaryReader& reader, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                         MonoScriptCache* cache);
};

/// Installs the entries (null removes them); the record must stay valid while installed.
void SetScriptFieldTransfers(const ScriptFieldTransfers* transfers);
/// The installed entries, or null.
const ScriptFieldTransfers* GetScriptFieldTransfers();

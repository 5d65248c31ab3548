// The script-field command model: one fixed-size command per serialized field of a script class, the
// flat list of them, and the records a running command reads its data from.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"

/// Low byte: the transfer kind; high byte: the references-only flag.
using ScriptTransferKey = uint16_t;

enum ScriptTransferKind : uint8_t
{
    kScriptTransferRead = 1,
    kScriptTransferSwappedRead = 2,
    kScriptTransferWrite = 3,
    kScriptTransferTolerantRead = 5,
    kScriptTransferTypeTree = 6,
    kScriptTransferRemap = 7,
};

constexpr ScriptTransferKey MakeScriptTransferKey(ScriptTransferKind kind)
{
    return ScriptTransferKey(kind == kScriptTransferRemap ? 0x100 | kind : kind);
}
constexpr bool IsReferencesOnly(ScriptTransferKey key)
{
    return (key >> 8) != 0;
}

/// What a field's value is transferred as.
enum class ScriptValueKind : uint8_t
{
    kNone,
    kString,
    kSInt8,
    kUInt8,
    kSInt16,
    kUInt16,
    kSInt32,
    kUInt32,
    kSInt64,
    kUInt64,
    kSingle,
    kDouble,
    kVector3,
    kVector2,
    kVector4,
    kRect,
    kQuaternion,
    kMatrix4x4,
    kBounds,
    kColor,
    kColor32,
    kLayerMask,
    kAnimationCurve,
    kGradient,
    kRectOffset,
    kGUIStyle,
    kObjectReference,
    kCount
};
constexpr int kScriptValueKindCount = int(ScriptValueKind::kCount);

/// Bytes of the managed object header; a field inside unboxed value data lies this much earlier.
constexpr int32_t kManagedObjectHeaderSize = 16;
/// Meta flags every examined field carries, and those added for boolean and char fields.
constexpr int32_t kScriptFieldMetaFlags = 0x800;
constexpr int32_t kScriptBoolMetaFlag = 0x100;
constexpr int32_t kScriptCharMetaFlag = 0x2000000;
/// Nesting depth at which class and array fields are no longer followed.
constexpr int32_t kMaxScriptFieldDepth = 8;

struct ScriptFieldCommand;
struct CommandRunContext;
using ScriptCommandRun = void (*)(const ScriptFieldCommand& command, CommandRunContext& context);

struct ScriptFieldCommand
{
    ScriptCommandRun run;
    ScriptingFieldPtr field;
    const char* name;
    /// The managed class name of the field's type, without namespace.
    const char* typeName;
    ScriptingClassPtr fieldClass;
    int32_t typeKind;
    /// Offset inside a boxed object of the declaring class, header included.
    int32_t offset;
    int32_t metaFlags;
    /// The field class, or for arrays and lists the element class.
    ScriptingClassPtr valueClass;
    int32_t valueTypeKind;
    /// Arrays of nested classes: the element class's name.
    const char* elementClassName;
    /// Array commands: the element transfer or the nested-array runner.
    ScriptCommandRun elementRun;
    /// Nested-class commands and arrays of nested classes: how many following commands belong to this one.
    int32_t nestedCount;
    ScriptingMethodPtr callbackMethod;
    uint8_t isBefore;
    uint8_t isAfter;
    ScriptValueKind valueKind;
    /// Array commands of a list field: the list class's item-array field (null for arrays).
    ScriptingFieldPtr listItemsField;
    /// Bytes of one element in the managed array (array commands).
    int32_t elementSize;
};

struct ScriptCommandList
{
    dynamic_array<ScriptFieldCommand> commands{kMemDynamicArray};
    bool depthErrorReported = false;
};

/// Where a command finds its data.
struct ManagedDataRef
{
    /// True when `data` is a boxed managed object; false for raw value data inside a parent or an array.
    bool isObject = true;
    uint8_t* data = nullptr;
    ScriptingClassPtr klass = nullptr;
};

struct ManagedArrayRef
{
    ScriptingArrayPtr array = nullptr;
    /// -1: no array yet.
    int32_t count = -1;
};

struct CommandCursor
{
    const ScriptFieldCommand* begin = nullptr;
    const ScriptFieldCommand* cur = nullptr;
    const ScriptFieldCommand* end = nullptr;
    int32_t count = 0;
    int32_t remaining = 0;
};

struct CommandRunContext
{
    ManagedDataRef data;
    CommandCursor* cursor = nullptr;
    /// The kind's visitor (StreamBinaryWriter, StreamBinaryReader, ...).
    void* visitor = nullptr;
    /// Element transfers only.
    ManagedArrayRef* array = nullptr;
};

/// The field's address by the header rule; null when there is no data.
inline uint8_t* ScriptFieldAddress(const ScriptFieldCommand& command, const ManagedDataRef& data)
{
    if (data.data == nullptr)
        return nullptr;
    return data.data + command.offset - (data.isObject ? 0 : kManagedObjectHeaderSize);
}

/// The run functions of one transfer kind, chosen per value kind when a list is built.
struct ScriptKindTable
{
    ScriptTransferKind kind;
    ScriptCommandRun value[kScriptValueKindCount];
    ScriptCommandRun element[kScriptValueKindCount];
    ScriptCommandRun arrayRunner;
    ScriptCommandRun nestedRunner;
    ScriptCommandRun nestedArrayRunner;
    ScriptCommandRun callbackRunner;
};

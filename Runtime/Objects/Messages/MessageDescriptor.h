// MessageDescriptor and MessageArgument: one native message of the engine's fixed vocabulary and the
// argument handed to its handlers.
#pragma once

#include <cstdint>

#include "Runtime/Objects/Services/ScriptingTypes.h"

class Object;

/// Option bits of a message.
enum MessageOptions : int32_t
{
    /// Scripts may receive the message through the general handler.
    kMessageScriptVisible = 1,
    /// Kept out of the table: the descriptor keeps ID -1 and cannot be sent.
    kMessageNotInTable = 2,
    /// Not delivered to a disabled script component.
    kMessageNotToDisabledScripts = 4,
};

/// Parameter kinds of value arguments; a kind below kMessageKindInt is the ClassID of an engine object.
enum MessageParameterKind : int32_t
{
    kMessageKindNone = 0,
    kMessageKindInt = 100000,
    kMessageKindBool = 100001,
    kMessageKindFloat = 100002,
    kMessageKindScriptObject = 100003,
    kMessageKindCollision = 100004,
    kMessageKindVelocityChange = 100005,
    kMessageKindRootMotion = 100006,
    kMessageKindCollision2D = 100007,
    kMessageKindAudioMixerFloat = 100008,
    kMessageKindAudioMixerSwitch = 100009,
    kMessageKindCollider2DUpdate = 100010,
};

/// One static record per message; records are never freed.
struct MessageDescriptor
{
    /// Message name, also the name of the script method that receives it.
    const char* name;
    /// For integer-code arguments, the managed engine type a script parameter must have; else null.
    const char* parameterClassName;
    /// -1 until the message table assigns IDs; then the dense ID.
    int32_t messageID;
    int32_t parameterKind;
    /// MessageOptions bits.
    int32_t options;
};

/// The argument of a send, passed by pointer and owned by the sender. A send without argument passes all
/// three zeroed.
struct MessageArgument
{
    /// The message's parameter kind, or 0.
    int32_t kind = 0;
    /// An int32, a bool as int32 0/1, a float, or a pointer to an object or record.
    union
    {
        int32_t intValue;
        float floatValue;
        void* pointerValue;
        uint64_t bits = 0;
    } value;
    /// Managed object made by the sender (kind 100003 only).
    ScriptingObjectPtr scriptObject = nullptr;

    MessageArgument() = default;
    static MessageArgument FromInt(int32_t v, int32_t kind = kMessageKindInt)
    {
        MessageArgument a;
        a.kind = kind;
        a.value.intValue = v;
        return a;
    }
    static MessageArgument FromBool(bool v) { return FromInt(v ? 1 : 0, kMessageKindBool); }
    static MessageArgument FromFloat(float v)
    {
        MessageArgument a;
        a.kind = kMessageKindFloat;
        a.value.floatValue = v;
        return a;
    }
    /// An engine object (kind = its ClassID) or a record (kind = the record's code).
    static MessageArgument FromPointer(void* p, int32_t kind)
    {
        MessageArgument a;
        a.kind = kind;
        a.value.pointerValue = p;
        return a;
    }
    static MessageArgument FromScriptObject(ScriptingObjectPtr object)
    {
        MessageArgument a;
        a.kind = kMessageKindScriptObject;
        a.scriptObject = object;
        return a;
    }

    int32_t GetInt() const { return value.intValue; }
    bool GetBool() const { return value.intValue != 0; }
    float GetFloat() const { return value.floatValue; }
    void* GetPointer() const { return value.pointerValue; }
};

// Moving script values between a managed field (or array element) and the native value a transfer works
// on: bytes for numbers, vectors, colours and masks; text for strings; instance IDs for engine objects; and
// the native records behind the managed AnimationCurve, Gradient, RectOffset and GUIStyle objects.
#pragma once

#include <cstring>

#include "Runtime/Scripting/Fields/ScriptValueWalk.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

/// The native record a managed engine value object points to (its first field); null for null.
void* GetScriptValueRecord(ScriptingObjectPtr object);
/// The managed object of a reference slot, made with its constructor and stored there when the slot is null.
ScriptingObjectPtr GetOrCreateSlotObject(ScriptingClassPtr klass, uint8_t* slot);

void LoadScriptString(const uint8_t* slot, TempString& text);
void StoreScriptString(uint8_t* slot, const TempString& text);
InstanceID LoadScriptReference(const uint8_t* slot);
void StoreScriptReference(uint8_t* slot, InstanceID id, TransferInstructionFlags flags, ScriptingClassPtr klass);

/// The record of the managed object in the slot, or of a freshly made one when the slot is null (the slot
/// is left as it was).
template <class Record> void LoadScriptRecord(ScriptingClassPtr klass, const uint8_t* slot, Record& record)
{
    ScriptingObjectPtr object = slot != nullptr ? *reinterpret_cast<ScriptingObjectPtr const*>(slot) : nullptr;
    if (object == nullptr)
    {
        uint8_t* local[1] = {nullptr};
        object = GetOrCreateSlotObject(klass, reinterpret_cast<uint8_t*>(local));
    }
    if (const Record* source = static_cast<const Record*>(GetScriptValueRecord(object)))
        record = *source;
}
/// Copies the record into the slot's managed object (made and stored when the slot is null).
template <class Record> ScriptingObjectPtr StoreScriptRecord(ScriptingClassPtr klass, uint8_t* slot, const Record& record)
{
    if (slot == nullptr)
        return nullptr;
    ScriptingObjectPtr object = GetOrCreateSlotObject(klass, slot);
    if (Record* target = static_cast<Record*>(GetScriptValueRecord(object)))
        *target = record;
    return object;
}

template <ScriptValueKind K> void LoadScriptValue(const ScriptFieldCommand& command, const uint8_t* slot,
                                                  ScriptNativeOf<K>& value)
{
    if (slot == nullptr)
        return;
    if constexpr (IsPackedKind(K))
        std::memcpy(&value, slot, sizeof(value));
    else if constexpr (K == ScriptValueKind::kString)
        LoadScriptString(slot, value);
    else if constexpr (K == ScriptValueKind::kObjectReference)
        value = LoadScriptReference(slot);
    else
        LoadScriptRecord(command.valueClass, slot, value);
}

void InvokeInternalOnAfterDeserialize(ScriptingObjectPtr object);

template <ScriptValueKind K> void StoreScriptValue(const ScriptFieldCommand& command, uint8_t* slot,
                                                   const ScriptNativeOf<K>& value, TransferInstructionFlags flags)
{
    if (slot == nullptr)
        return;
    if constexpr (IsPackedKind(K))
        std::memcpy(slot, &value, sizeof(value));
    else if constexpr (K == ScriptValueKind::kString)
        StoreScriptString(slot, value);
    else if constexpr (K == ScriptValueKind::kObjectReference)
        StoreScriptReference(slot, value, flags, command.valueClass);
    else
    {
        ScriptingObjectPtr object = StoreScriptRecord(command.valueClass, slot, value);
        if constexpr (K == ScriptValueKind::kGUIStyle)
            InvokeInternalOnAfterDeserialize(object);
    }
}

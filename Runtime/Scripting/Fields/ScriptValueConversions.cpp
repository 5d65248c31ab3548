/*
 * Moves single values between managed field slots and their native form. Strings and object
 * references have a load and a store each, which go through LoadReference and StoreReference on
 * the slot, and two helpers reach the objects that wrap native records.
 */
#include "Runtime/Scripting/Fields/ScriptValueConversions.h"

#include "Runtime/Scripting/Fields/ScriptCommandRunner.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"

// The record pointer is the first thing after the object header; memcpy reads it without
// type-punning the managed memory.
void* GetScriptValueRecord(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return nullptr;
    void* record = nullptr;
    std::memcpy(&record, reinterpret_cast<const uint8_t*>(object) + kManagedObjectHeaderSize, sizeof(record));
    return record;
}

ScriptingObjectPtr GetOrCreateSlotObject(ScriptingClassPtr klass, uint8_t* slot)
{
    ScriptingObjectPtr object = LoadReference(slot);
    if (object == nullptr)
    {
        // Stored in the slot at once, so the next call finds the same object.
        object = NewConstructedScriptingObject(klass);
        StoreReference(slot, object);
    }
    return object;
}

void LoadScriptString(const uint8_t* slot, TempString& text)
{
    ScriptingObjectPtr string = LoadReference(slot);
    // Null loads as empty text, so storing that value back puts an empty string in the slot, not
    // null.
    if (string == nullptr)
    {
        text.clear();
        return;
    }
    const std::string converted = ScriptingStringToUTF8(reinterpret_cast<ScriptingStringPtr>(string));
    text.assign(converted.data(), converted.size());
}

void StoreScriptString(uint8_t* slot, const TempString& text)
{
    // Strings never change, so a field that holds this text already keeps its string: reading existing
    // objects again makes no garbage. Stored texts keep their zero bytes.
    const auto current = reinterpret_cast<ScriptingStringPtr>(LoadReference(slot));
    if (current != nullptr && ScriptingStringEqualsUTF8(current, text.data(), text.size()))
        return;
    StoreReference(slot, reinterpret_cast<ScriptingObjectPtr>(CreateScriptingStringWithLength(text.data(), text.size())));
}

InstanceID LoadScriptReference(const uint8_t* slot)
{
    return GetInstanceIDFromScriptingWrapper(LoadReference(slot));
}

void StoreScriptReference(uint8_t* slot, InstanceID id, TransferInstructionFlags flags, ScriptingClassPtr klass)
{
    StoreReference(slot, MonoBehaviour::InstanceIDToScriptingObject(id, flags, klass));
}

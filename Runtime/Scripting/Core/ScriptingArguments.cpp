// Filling and copying a managed call's argument record.
#include "Runtime/Scripting/Core/ScriptingArguments.h"

#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"

namespace
{
/// Kinds whose pointer leads to the argument's own value slot.
bool PointsToSlot(int32_t kind)
{
    // Decides which pointers a copy must redirect. A new kind stored through AddValue has to be
    // listed here, or copies of the record would keep pointing into the original.
    switch (kind)
    {
    case kScriptingArgumentBoolean:
    case kScriptingArgumentInt:
    case kScriptingArgumentFloat:
    case kScriptingArgumentEnum:
    case kScriptingArgumentInt64:
    case kScriptingArgumentIntPtr:
        return true;
    default:
        return false;
    }
}
} // namespace

ScriptingArguments::ScriptingArguments()
{
    Clear();
}

// A plain byte copy is not enough: value arguments point into the record's own slots. After
// AddInt(7), the copied arguments[0] still leads to the other record's values[0] until the rebase
// turns it to this one's.
ScriptingArguments::ScriptingArguments(const ScriptingArguments& other)
{
    std::memcpy(static_cast<void*>(this), &other, sizeof(*this));
    RebaseValueSlots();
}

ScriptingArguments& ScriptingArguments::operator=(const ScriptingArguments& other)
{
    // Also keeps memcpy from being called with overlapping source and destination.
    if (this != &other)
    {
        std::memcpy(static_cast<void*>(this), &other, sizeof(*this));
        RebaseValueSlots();
    }
    return *this;
}

void ScriptingArguments::RebaseValueSlots()
{
    // Pointer kinds such as strings, objects and structs are left alone, as they lead outside the
    // record and stay correct in a copy.
    for (int32_t i = 0; i < count && i < kMaxArguments; ++i)
        if (PointsToSlot(kinds[i]))
            arguments[i] = values[i];
}

void ScriptingArguments::Clear()
{
    // Zeroing also resets `count`, so the next argument goes to index 0. The constructor relies on
    // this for its initial state.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

bool ScriptingArguments::HasRoom() const
{
    if (count < kMaxArguments)
        return true;
    // Writing on would overrun the record; the call then fails its argument-count check instead.
    ErrorString("ScriptingArguments: a managed call takes at most 10 arguments");
    return false;
}

// Copies the value into the slot at `count` and passes the slot's address, so the caller's
// variable may go away before the call. The record must stay in place while those addresses are in
// use.
template <class T> void ScriptingArguments::AddValue(int32_t kind, T value)
{
    static_assert(sizeof(T) <= sizeof(values[0]), "a value argument fits its slot");
    if (!HasRoom())
        return;
    // A byte copy works for each value type without assuming that the slot is typed as T.
    std::memcpy(values[count], &value, sizeof(T));
    arguments[count] = values[count];
    kinds[count] = kind;
    ++count;
}

// Stores the address as given, so what it leads to must remain valid until the call has been made.
// A full record drops the argument and leaves `count` unchanged.
void ScriptingArguments::AddPointer(int32_t kind, void* pointer)
{
    if (!HasRoom())
        return;
    arguments[count] = pointer;
    kinds[count] = kind;
    ++count;
}

void ScriptingArguments::AddBoolean(bool value)
{
    // Stored as a single byte of 1 or 0, the size of a managed Boolean.
    AddValue<uint8_t>(kScriptingArgumentBoolean, value ? 1 : 0);
}

void ScriptingArguments::AddInt(int32_t value)
{
    AddValue(kScriptingArgumentInt, value);
}

void ScriptingArguments::AddFloat(float value)
{
    AddValue(kScriptingArgumentFloat, value);
}

ScriptingStringPtr ScriptingArguments::AddString(const char* text)
{
    // Created before the room check, so the caller gets the string back even when the record is
    // full and the argument was dropped.
    ScriptingStringPtr string = CreateScriptingString(text);
    AddPointer(kScriptingArgumentString, string);
    return string;
}

ScriptingStringPtr ScriptingArguments::AddString(const std::string& text)
{
    // The size is passed along with the data, so the end of the text does not depend on a
    // terminator.
    ScriptingStringPtr string = CreateScriptingStringWithLength(text.data(), text.size());
    AddPointer(kScriptingArgumentString, string);
    return string;
}

void ScriptingArguments::AddObject(ScriptingObjectPtr object)
{
    AddPointer(kScriptingArgumentObject, object);
}

// The struct's bytes are not copied; `data` must outlive the call.
void ScriptingArguments::AddStruct(void* data)
{
    AddPointer(kScriptingArgumentStruct, data);
}

void ScriptingArguments::AddArray(ScriptingArrayPtr array)
{
    AddPointer(kScriptingArgumentArray, array);
}

void ScriptingArguments::AddEnum(int32_t value)
{
    AddValue(kScriptingArgumentEnum, value);
}

void ScriptingArguments::AddInt64(int64_t value)
{
    AddValue(kScriptingArgumentInt64, value);
}

// The pointer itself is the value here: it goes into a slot and the call receives the slot's
// address, unlike AddStruct, where the call receives the pointer directly.
void ScriptingArguments::AddIntPtr(void* value)
{
    AddValue(kScriptingArgumentIntPtr, value);
}

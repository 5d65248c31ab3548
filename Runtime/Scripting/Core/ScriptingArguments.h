// The arguments of one managed call: up to ten typed values, each kept in a slot of the record or passed
// as a reference, with the pointer array the runtime receives.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Objects/Services/ScriptingTypes.h"

/// Argument kinds, in the order of their Add operations.
enum ScriptingArgumentKind : int32_t
{
    kScriptingArgumentBoolean = 0,
    kScriptingArgumentInt = 1,
    kScriptingArgumentFloat = 2,
    kScriptingArgumentString = 3,
    kScriptingArgumentObject = 4,
    kScriptingArgumentStruct = 5,
    kScriptingArgumentArray = 6,
    kScriptingArgumentEnum = 7,
    kScriptingArgumentInt64 = 8,
    kScriptingArgumentIntPtr = 9,
};

/// A plain record. Value arguments live in the record's own slots, so it must stay where it is while the
/// call runs; references in it are seen by the collector only while the record is on the stack. Each Add
/// writes at index = count; an Add beyond kMaxArguments is refused with a logged error.
struct ScriptingArguments
{
    static constexpr int kMaxArguments = 10;

    alignas(8) unsigned char values[kMaxArguments][8];
    void* arguments[kMaxArguments];
    int32_t kinds[kMaxArguments];
    int32_t count;

    /// Zeroes the whole record.
    ScriptingArguments();
    /// Copies keep their value arguments in their own slots.
    ScriptingArguments(const ScriptingArguments& other);
    ScriptingArguments& operator=(const ScriptingArguments& other);

    void AddBoolean(bool value);
    void AddInt(int32_t value);
    void AddFloat(float value);
    /// A managed string made from UTF-8 text (null text adds a null string); returns the string.
    ScriptingStringPtr AddString(const char* text);
    ScriptingStringPtr AddString(const std::string& text);
    void AddObject(ScriptingObjectPtr object);
    /// The address of value-type data (also the address of a variable for an out or ref parameter).
    void AddStruct(void* data);
    void AddArray(ScriptingArrayPtr array);
    void AddEnum(int32_t value);
    void AddInt64(int64_t value);
    void AddIntPtr(void* value);

    /// The pointer array handed to the runtime.
    void* const* InArgs() const { return arguments; }
    int32_t Count() const { return count; }
    /// Zeroes the record again.
    void Clear();

private:
    bool HasRoom() const;
    template <class T> void AddValue(int32_t kind, T value);
    void AddPointer(int32_t kind, void* pointer);
    void RebaseValueSlots();
};

// Fills a transfer kind's table from its operations: `Ops::Value<K>` and `Ops::Element<K>` per value kind
// (null where the kind has none), and the array, nested, nested-array and callback runners.
#pragma once

#include <utility>

#include "Runtime/Scripting/Fields/ScriptCommandRunner.h"
#include "Runtime/Scripting/Fields/ScriptValueConversions.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"

/// The plain-field command every kind shares: load the managed value (when the adapter needs it), walk it
/// with the adapter, store it back (when the adapter reads and found the field).
template <class A, ScriptValueKind K> void RunScriptValueCommand(const ScriptFieldCommand& command, CommandRunContext& context)
{
    A adapter(*static_cast<typename A::Visitor*>(context.visitor), command);
    uint8_t* slot = ScriptFieldAddress(command, context.data);
    ScriptNativeOf<K> value{};
    if constexpr (A::kLoads)
        LoadScriptValue<K>(command, slot, value);
    adapter.SetAddress(slot);
    WalkScriptValue<K>(adapter, value, command.name, command.metaFlags, false);
    if constexpr (A::kStores)
        if (adapter.Stored())
            StoreScriptValue<K>(command, slot, value, adapter.Flags());
}

template <class Ops, size_t... I> void FillScriptKindTable(ScriptKindTable& table, std::index_sequence<I...>)
{
    ((table.value[I] = I == 0 ? nullptr : Ops::template Value<ScriptValueKind(I == 0 ? 1 : I)>()), ...);
    ((table.element[I] = I == 0 ? nullptr : Ops::template Element<ScriptValueKind(I == 0 ? 1 : I)>()), ...);
}

template <class Ops> ScriptKindTable MakeScriptKindTable(ScriptTransferKind kind)
{
    ScriptKindTable table{};
    table.kind = kind;
    FillScriptKindTable<Ops>(table, std::make_index_sequence<kScriptValueKindCount>{});
    table.arrayRunner = &Ops::ArrayRunner;
    table.nestedRunner = &Ops::NestedRunner;
    table.nestedArrayRunner = &Ops::NestedArrayRunner;
    table.callbackRunner = &Ops::CallbackRunner;
    return table;
}

/// The array runner of every kind: reach the array, hand it to the element transfer, store the result.
/// `makeMissing`: a missing array becomes an empty one first; `storeBack`: the result is stored.
inline void RunScriptArrayCommand(const ScriptFieldCommand& command, CommandRunContext& context, bool makeMissing,
                                  bool storeBack)
{
    ArrayFieldAccessor accessor(command, context.data);
    ManagedArrayRef array = context.data.data != nullptr ? accessor.Get() : ManagedArrayRef{};
    if (makeMissing && array.count < 0)
    {
        array.array = NewScriptFieldArray(command.valueClass, 0);
        array.count = 0;
    }
    CommandRunContext elementContext = context;
    elementContext.array = &array;
    command.elementRun(command, elementContext);
    if (storeBack && array.count >= 0 && context.data.data != nullptr)
        accessor.Set(array);
}

/// Address of element `index` of the array (the reference slot for reference elements).
inline uint8_t* ScriptElementSlot(const ScriptFieldCommand& command, const ManagedArrayRef& array, int32_t index)
{
    return static_cast<uint8_t*>(GetScriptingArrayElementAddress(array.array, index, command.elementSize));
}

/// Makes `array` hold `count` elements: the same array when its length matches, else a new one (count -1
/// when it cannot be made).
inline void FitScriptArray(const ScriptFieldCommand& command, ManagedArrayRef& array, int32_t count)
{
    if (array.array != nullptr && array.count == count && GetScriptingArrayLength(array.array) == count)
        return;
    ScriptingArrayPtr made = NewScriptFieldArray(command.valueClass, count);
    array = made != nullptr ? ManagedArrayRef{made, count} : ManagedArrayRef{};
}

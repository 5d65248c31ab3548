// Reference remapping of script fields: every engine-object reference (plain, in arrays, inside GUI styles
// and nested classes) goes to the remapper's functor; the answer is stored with write-back on.
#include "Runtime/Scripting/Fields/ScriptFieldKinds.h"
#include "Runtime/Scripting/Fields/ScriptKindTableBuilder.h"
#include "Runtime/Serialize/Transfer/References/ReferenceRemapper.h"

namespace
{
/// Pushes the command's meta flags for its lifetime.
class MetaFlagScope
{
public:
    // Zero flags push nothing, and m_Pushed remembers that so the destructor pops nothing; each
    // push is matched by exactly one pop.
    MetaFlagScope(ReferenceRemapper& remapper, int32_t flags) : m_Remapper(remapper), m_Pushed(flags != 0)
    {
        if (m_Pushed)
            m_Remapper.PushMetaFlag(TransferMetaFlags(flags));
    }
    ~MetaFlagScope()
    {
        if (m_Pushed)
            m_Remapper.PopMetaFlag();
    }
    // A copy would pop the same flags a second time, so the scope can't be copied.
    MetaFlagScope(const MetaFlagScope&) = delete;
    MetaFlagScope& operator=(const MetaFlagScope&) = delete;

private:
    ReferenceRemapper& m_Remapper;
    bool m_Pushed;
};

// Passed to WalkScriptValue, which calls it for the parts of a value. Only Reference acts; the
// other callbacks leave their part as it was loaded, so the store that follows puts those parts
// back unchanged.
class RemapAdapter
{
public:
    using Visitor = ReferenceRemapper;
    static constexpr bool kReads = false;
    static constexpr bool kLoads = true;
    static constexpr bool kStores = true;

    // The scope is a member, so the field's meta flags stay pushed for the adapter's whole life:
    // through the walk and the store after it, and for arrays through all elements.
    RemapAdapter(ReferenceRemapper& remapper, const ScriptFieldCommand& command)
        : m_Remapper(remapper), m_Scope(remapper, command.metaFlags)
    {
    }
    void SetAddress(const void*) {}
    /// References are stored back whether or not write-back is on: a reference to a vanished object becomes
    /// null; the IDs themselves change only with write-back.
    bool Stored() const { return true; }
    TransferInstructionFlags Flags() const { return m_Remapper.GetFlags(); }
    bool Swaps() const { return false; }
    bool IsStoredVersion(int32_t) const { return false; }

    template <class T> void Leaf(T&, const char*, const char*, int32_t) {}
    bool BeginNode(const char*, const char*, int32_t, int32_t, int32_t) { return true; }
    void EndNode() {}
    void AlignAfter() {}
    template <class Text> void String(Text&, const char*, int32_t) {}
    void Reference(InstanceID& id, const char*, const char*, int32_t)
    {
        // Without a functor there is nobody to ask, and the ID stays as it is.
        GenerateIDFunctor* functor = m_Remapper.GetGenerateIDFunctor();
        if (functor == nullptr)
            return;
        // The functor is called even when write-back is off, so a pass can visit references
        // without changing them; its answer is then dropped.
        const InstanceID result = functor->GenerateInstanceID(id, m_Remapper.GetCurrentMetaFlags());
        if (m_Remapper.IsWritingBack())
            id = result;
    }
    void Keys(dynamic_array<Keyframe>&) {}

private:
    ReferenceRemapper& m_Remapper;
    MetaFlagScope m_Scope;
};

struct RemapOps
{
    template <ScriptValueKind K> static ScriptCommandRun Value()
    {
        // The other kinds get a callable that does nothing, not a null entry, so their commands
        // can still be run.
        if constexpr (K == ScriptValueKind::kObjectReference || K == ScriptValueKind::kGUIStyle)
            return &RunScriptValueCommand<RemapAdapter, K>;
        else
            return &Nothing;
    }
    template <ScriptValueKind K> static ScriptCommandRun Element()
    {
        if constexpr (K == ScriptValueKind::kObjectReference || K == ScriptValueKind::kGUIStyle)
            return &RemapElements<K>;
        else
            return &Nothing;
    }
    static void Nothing(const ScriptFieldCommand&, CommandRunContext&) {}

    template <ScriptValueKind K> static void RemapElements(const ScriptFieldCommand& command, CommandRunContext& context)
    {
        ReferenceRemapper& remapper = *static_cast<ReferenceRemapper*>(context.visitor);
        ManagedArrayRef& array = *context.array;
        // The array can still be null here if RunScriptArrayCommand could not make an empty one
        // for a missing field.
        if (array.array == nullptr)
            return;
        // One adapter serves all elements, so the flags are pushed once per array and not once per
        // element.
        RemapAdapter adapter(remapper, command);
        for (int32_t i = 0; i < array.count; ++i)
        {
            uint8_t* slot = ScriptElementSlot(command, array, i);
            ScriptNativeOf<K> value{};
            LoadScriptValue<K>(command, slot, value);
            WalkScriptValue<K>(adapter, value, "data", 0, true);
            // Unconditional, as Stored() is for plain fields: the store also clears references
            // whose object is gone.
            StoreScriptValue<K>(command, slot, value, remapper.GetFlags());
        }
    }

    static void ArrayRunner(const ScriptFieldCommand& command, CommandRunContext& context)
    {
        ReferenceRemapper& remapper = *static_cast<ReferenceRemapper*>(context.visitor);
        // A missing array (count below 0) is replaced by an empty one for the element run, but the
        // field receives it only when write-back is on.
        RunScriptArrayCommand(command, context, true, remapper.IsWritingBack());
    }
    static void NestedRunner(const ScriptFieldCommand& command, CommandRunContext& context)
    {
        // The range is taken ahead of both null checks, so an absent nested object skips the run
        // of its commands but not this call.
        const ScriptCommandRange range = TakeNestedRange(command, context);
        if (context.data.data == nullptr)
            return;
        const ManagedDataRef nested = NestedFieldRef(command, context.data);
        if (nested.data == nullptr)
            return;
        // The nested field's own flags hold for every reference below it; commands inside push
        // theirs on top and pop them before this scope ends.
        MetaFlagScope scope(*static_cast<ReferenceRemapper*>(context.visitor), command.metaFlags);
        RunCommandRange(range, context.visitor, nested);
    }
    static void NestedArrayRunner(const ScriptFieldCommand& command, CommandRunContext& context)
    {
        const ScriptCommandRange range = TakeNestedRange(command, context);
        MetaFlagScope scope(*static_cast<ReferenceRemapper*>(context.visitor), command.metaFlags);
        // Null elements are passed over and not created: there is no reference in them to remap.
        ArrayElementCursor cursor(command, *context.array);
        ManagedDataRef element;
        while (cursor.Next(element))
            if (element.data != nullptr)
                RunCommandRange(range, context.visitor, element);
    }
    static void CallbackRunner(const ScriptFieldCommand& command, CommandRunContext& context)
    {
        // The before callback runs on every pass, the after callback only when IDs may have been
        // written. A pass that merely visits references thus doesn't tell the script that its
        // fields were set.
        if (command.isBefore ||
            (command.isAfter && static_cast<ReferenceRemapper*>(context.visitor)->IsWritingBack()))
            InvokeScriptFieldCallback(command, context);
    }
};
} // namespace

const ScriptKindTable& GetRemapKindTable()
{
    // Built on the first call and shared from then on; initialization of a local static is
    // thread-safe, and the returned reference stays valid.
    static const ScriptKindTable table = MakeScriptKindTable<RemapOps>(kScriptTransferRemap);
    return table;
}

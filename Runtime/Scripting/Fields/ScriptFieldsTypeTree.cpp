// Type trees of script fields: the nodes each value kind, array and nested class adds, matching the
// stored form node for node. No value is read or written.
#include <string>

#include "Runtime/Scripting/Fields/ScriptFieldKinds.h"
#include "Runtime/Scripting/Fields/ScriptKindTableBuilder.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

namespace
{
// Turns the walk of a value into Begin/End calls on the builder. The values it receives are
// placeholders whose contents don't matter; only their C++ types, names and order do. The order
// must stay the one WriteAdapter produces, or the tree no longer describes the stream.
class TypeTreeAdapter
{
public:
    using Visitor = TypeTreeBuilder;
    static constexpr bool kReads = false;
    static constexpr bool kLoads = false;
    static constexpr bool kStores = false;

    TypeTreeAdapter(TypeTreeBuilder& builder, const ScriptFieldCommand& command) : m_Builder(builder)
    {
        // The reference type names the field's class in full, however long its name is.
        m_ReferenceType = "PPtr<$";
        // For a class named Texture this gives "PPtr<$Texture>". Reference uses it when the caller
        // passes no type of its own.
        m_ReferenceType += GetScriptingClassName(command.valueClass);
        m_ReferenceType += ">";
    }
    /// The managed field the next node describes (its offset is recorded); consumed by that node.
    void SetAddress(const void* address) { m_Address = address; }
    bool Stored() const { return false; }
    TransferInstructionFlags Flags() const { return m_Builder.GetFlags(); }
    bool Swaps() const { return false; }
    bool IsStoredVersion(int32_t) const { return false; }

    template <class T> void Leaf(T&, const char* name, const char* type, int32_t meta)
    {
        // The size comes from the C++ type, the same sizeof(T) that WriteAdapter::Leaf writes: 4
        // for a float, 8 for an int64_t.
        m_Builder.BeginTransfer(name, type, TakeAddress(), meta);
        m_Builder.SetCurrentByteSize(int32_t(sizeof(T)));
        m_Builder.EndTransfer();
    }
    bool BeginNode(const char* name, const char* type, int32_t meta, int32_t version, int32_t extraFlags)
    {
        // Extra flags are merged into the node's meta flags, and a version is recorded only when
        // it differs from 1. It always returns true, so the caller always has a node to end.
        m_Builder.BeginTransfer(name, type, TakeAddress(), meta | extraFlags);
        if (version != 1)
            m_Builder.SetVersion(version);
        return true;
    }
    void EndNode() { m_Builder.EndTransfer(); }
    void AlignAfter() { m_Builder.Align(); }
    template <class Text> void String(Text& text, const char* name, int32_t meta)
    {
        m_Builder.BeginTransfer(name, "string", TakeAddress(), meta);
        m_Builder.TransferString(text, 0);
        m_Builder.EndTransfer();
    }
    void Reference(InstanceID&, const char* name, const char* type, int32_t meta)
    {
        // The outer node uses up the address, so the two leaves below record none. Their sizes, 4
        // and 8, add up to the 12 bytes WriteAdapter::Reference writes.
        m_Builder.BeginTransfer(name, type != nullptr ? type : m_ReferenceType.c_str(), TakeAddress(), meta);
        int32_t fileID = 0;
        int64_t pathID = 0;
        Leaf(fileID, "m_FileID", "int", 1);
        Leaf(pathID, "m_PathID", "SInt64", 1);
        m_Builder.EndTransfer();
    }
    void Keys(dynamic_array<Keyframe>&)
    {
        static const char* const kNames[] = {"time", "value", "inSlope", "outSlope"};
        m_Builder.BeginTransfer("m_Curve", "vector", nullptr, 1);
        m_Builder.BeginArrayTransfer("Array", "Array", nullptr, 0);
        // One default key stands for all: the tree describes an element once, whatever the length.
        // Its four floats must match Keyframe's memory layout, because the writer stores keys as a
        // raw block.
        Keyframe key;
        m_Builder.BeginTransfer("data", "Keyframe", nullptr, 0);
        script_walk::Floats(*this, script_walk::FloatComponents(key), kNames, 4);
        m_Builder.EndTransfer();
        m_Builder.EndArrayTransfer();
        m_Builder.EndTransfer();
    }

    /// Opens the outer "vector" node of an array field (or the element class's node) and its "Array".
    void BeginArrayField(const char* name, const char* type, int32_t meta)
    {
        m_Builder.BeginTransfer(name, type, TakeAddress(), meta);
        m_Builder.BeginArrayTransfer("Array", "Array", nullptr, 0);
    }
    // The two alignments differ in level: alignInside is applied after the array ends but within
    // the outer node, alignAfter once the outer node has ended too. Swapping the calls would mark
    // a different node.
    void EndArrayField(bool alignInside, bool alignAfter)
    {
        m_Builder.EndArrayTransfer();
        if (alignInside)
            m_Builder.Align();
        m_Builder.EndTransfer();
        if (alignAfter)
            m_Builder.Align();
    }

private:
    // Clears the address as it hands it out, so only the first node after SetAddress gets it.
    // Children opened afterwards get null instead of wrongly repeating their parent's field.
    const void* TakeAddress()
    {
        const void* address = m_Address;
        m_Address = nullptr;
        return address;
    }

    TypeTreeBuilder& m_Builder;
    std::string m_ReferenceType;
    const void* m_Address = nullptr;
};

struct TypeTreeOps
{
    template <ScriptValueKind K> static ScriptCommandRun Value()
    {
        return &RunScriptValueCommand<TypeTreeAdapter, K>;
    }
    template <ScriptValueKind K> static ScriptCommandRun Element() { return &ElementNodes<K>; }

    template <ScriptValueKind K> static void ElementNodes(const ScriptFieldCommand& command, CommandRunContext& context)
    {
        TypeTreeAdapter adapter(*static_cast<TypeTreeBuilder*>(context.visitor), command);
        // Set before BeginArrayField so that the outer node takes it; the element nodes then have
        // none.
        adapter.SetAddress(ScriptFieldAddress(command, context.data));
        adapter.BeginArrayField(command.name, "vector", command.metaFlags);
        // A default element is walked exactly once, so the result doesn't depend on the array in
        // the object, which is not even fetched.
        ScriptNativeOf<K> value{};
        WalkScriptValue<K>(adapter, value, "data", 0, true);
        adapter.EndArrayField(K == ScriptValueKind::kUInt8, IsSmallKind(K));
    }

    static void ArrayRunner(const ScriptFieldCommand& command, CommandRunContext& context)
    {
        // RunScriptArrayCommand is bypassed because no array is needed. The element run gets an
        // empty one through a copied context, which leaves the caller's context.array alone.
        ManagedArrayRef none;
        CommandRunContext elementContext = context;
        elementContext.array = &none;
        command.elementRun(command, elementContext);
    }
    static void NestedRunner(const ScriptFieldCommand& command, CommandRunContext& context)
    {
        const ScriptCommandRange range = TakeNestedRange(command, context);
        TypeTreeBuilder& builder = *static_cast<TypeTreeBuilder*>(context.visitor);
        // There is no null check, unlike in the remap and the tolerant read: the nested commands
        // must add their nodes even if the object is null, or the tree would vary with the data.
        const ManagedDataRef nested = NestedFieldRef(command, context.data);
        builder.BeginTransfer(command.name, command.typeName, ScriptFieldAddress(command, context.data), command.metaFlags);
        RunCommandRange(range, context.visitor, nested);
        builder.EndTransfer();
    }
    static void NestedArrayRunner(const ScriptFieldCommand& command, CommandRunContext& context)
    {
        const ScriptCommandRange range = TakeNestedRange(command, context);
        TypeTreeBuilder& builder = *static_cast<TypeTreeBuilder*>(context.visitor);
        TypeTreeAdapter adapter(builder, command);
        adapter.SetAddress(ScriptFieldAddress(command, context.data));
        adapter.BeginArrayField(command.name, command.elementClassName, command.metaFlags);
        builder.BeginTransfer("data", "Generic Mono", nullptr, 0);
        // One run without any data describes the element class for every length, including an
        // empty array.
        RunCommandRange(range, context.visitor, ManagedDataRef{true, nullptr, nullptr});
        builder.EndTransfer();
        // No alignment for nested classes, in line with WriteOps::NestedArrayRunner, which adds no
        // padding after the elements.
        adapter.EndArrayField(false, false);
    }
    // No field is read or written, so there is nothing for the script to prepare or react to.
    static void CallbackRunner(const ScriptFieldCommand&, CommandRunContext&) {}
};
} // namespace

const ScriptKindTable& GetTypeTreeKindTable()
{
    static const ScriptKindTable table = MakeScriptKindTable<TypeTreeOps>(kScriptTransferTypeTree);
    return table;
}

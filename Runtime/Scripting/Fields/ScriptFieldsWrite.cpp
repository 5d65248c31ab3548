// The streamed write of script fields: values in their stored form, arrays as a count and their elements,
// nested classes as their fields, OnBeforeSerialize before the fields.
#include "Runtime/Scripting/Fields/ScriptFieldKinds.h"
#include "Runtime/Scripting/Fields/ScriptKindTableBuilder.h"
#include "Runtime/Serialize/Transfer/References/PersistentReferenceConversion.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryWriter.h"

namespace
{
// Names, types and node borders leave no trace in the stream; the order of the calls alone is the
// format. A change to what is written here needs the same change in TypeTreeAdapter, or stored
// data can't be matched to its layout.
class WriteAdapter
{
public:
    using Visitor = StreamBinaryWriter;
    static constexpr bool kReads = false;
    static constexpr bool kLoads = true;
    static constexpr bool kStores = false;

    WriteAdapter(StreamBinaryWriter& writer, const ScriptFieldCommand&) : m_Writer(writer), m_Cache(writer.GetCachedWriter()) {}
    void SetAddress(const void*) {}
    bool Stored() const { return false; }
    TransferInstructionFlags Flags() const { return m_Writer.GetFlags(); }
    bool Swaps() const { return false; }
    bool IsStoredVersion(int32_t) const { return false; }

    template <class T> void Leaf(T& value, const char*, const char*, int32_t) { m_Cache.Write(&value, sizeof(T)); }
    bool BeginNode(const char*, const char*, int32_t, int32_t, int32_t) { return true; }
    void EndNode() {}
    void AlignAfter() { m_Writer.Align(); }
    template <class Text> void String(Text& text, const char*, int32_t) { m_Writer.TransferString(text, 0); }
    void Reference(InstanceID& id, const char*, const char*, int32_t)
    {
        // Outside file-reference mode the instance ID goes out as fileID with pathID 0. The halves
        // are written separately, 4 + 8 = 12 bytes, so no struct padding gets into the stream.
        FileAndPathID stored{id, 0};
        if (m_Writer.IsSerializingFileReferences())
            stored = InstanceIDToLocalFileID(id);
        m_Cache.Write(&stored.fileID, 4);
        m_Cache.Write(&stored.pathID, 8);
    }
    void Keys(dynamic_array<Keyframe>& keys)
    {
        // The count is written even when it is 0, so a reader always finds it. The keys follow as
        // one raw block, which makes Keyframe's memory layout part of the stored format: a new
        // member would change the stream.
        const int32_t count = int32_t(keys.size());
        m_Cache.Write(&count, 4);
        if (count != 0)
            m_Writer.WriteDirect(keys.data(), uint64_t(count) * sizeof(Keyframe));
    }

    StreamBinaryWriter& m_Writer;
    CachedWriter& m_Cache;
};

struct WriteOps
{
    template <ScriptValueKind K> static ScriptCommandRun Value() { return &RunScriptValueCommand<WriteAdapter, K>; }
    template <ScriptValueKind K> static ScriptCommandRun Element() { return &WriteElements<K>; }

    template <ScriptValueKind K> static void WriteElements(const ScriptFieldCommand& command, CommandRunContext& context)
    {
        StreamBinaryWriter& writer = *static_cast<StreamBinaryWriter*>(context.visitor);
        const ManagedArrayRef& array = *context.array;
        // A null array or a negative count is written as 0, so the field always takes at least its
        // four count bytes.
        const int32_t count = array.array != nullptr && array.count > 0 ? array.count : 0;
        writer.GetCachedWriter().Write(&count, 4);
        // Packed kinds lie in managed memory as they are stored, so the whole array goes out in
        // one block; matrices and all other kinds go through the walk. With no elements there is
        // no first slot to address. The 64-bit product matters for large arrays: 600,000,000
        // elements of 4 bytes are 2,400,000,000, beyond int32_t.
        if constexpr (IsPackedKind(K) && K != ScriptValueKind::kMatrix4x4)
        {
            if (count != 0)
                writer.WriteDirect(ScriptElementSlot(command, array, 0), uint64_t(count) * sizeof(ScriptNativeOf<K>));
        }
        else
        {
            WriteAdapter adapter(writer, command);
            for (int32_t i = 0; i < count; ++i)
            {
                ScriptNativeOf<K> value{};
                LoadScriptValue<K>(command, ScriptElementSlot(command, array, i), value);
                WalkScriptValue<K>(adapter, value, "data", 0, true);
            }
        }
        // Must agree with the alignAfter argument in TypeTreeOps::ElementNodes, which uses the
        // same IsSmallKind test.
        if constexpr (IsSmallKind(K))
            writer.Align();
    }

    static void ArrayRunner(const ScriptFieldCommand& command, CommandRunContext& context)
    {
        RunScriptArrayCommand(command, context, true, false);
    }
    static void NestedRunner(const ScriptFieldCommand& command, CommandRunContext& context)
    {
        const ScriptCommandRange range = TakeNestedRange(command, context);
        // Runs even when the nested object is null, because the stream has no mark for a missing
        // object and leaving its fields out would shift everything after it.
        RunCommandRange(range, context.visitor, NestedFieldRef(command, context.data));
    }
    static void NestedArrayRunner(const ScriptFieldCommand& command, CommandRunContext& context)
    {
        const ScriptCommandRange range = TakeNestedRange(command, context);
        StreamBinaryWriter& writer = *static_cast<StreamBinaryWriter*>(context.visitor);
        const ManagedArrayRef& array = *context.array;
        const int32_t count = array.array != nullptr && array.count > 0 ? array.count : 0;
        writer.GetCachedWriter().Write(&count, 4);
        ArrayElementCursor cursor(command, array);
        ManagedDataRef element;
        for (int32_t i = 0; i < count; ++i)
        {
            // An element that cannot be made still writes its fields' defaults, so the count stays true.
            if (!cursor.Next(element))
                element = ManagedDataRef{true, nullptr, command.valueClass};
            RunCommandRange(range, context.visitor, element);
        }
    }
    static void CallbackRunner(const ScriptFieldCommand& command, CommandRunContext& context)
    {
        // The before callback lets the script fill its fields before they are written. The after
        // callback is skipped, since writing changes none of them.
        if (command.isBefore)
            InvokeScriptFieldCallback(command, context);
    }
};
} // namespace

const ScriptKindTable& GetWriteKindTable()
{
    static const ScriptKindTable table = MakeScriptKindTable<WriteOps>(kScriptTransferWrite);
    return table;
}

// The streamed reads of script fields, in native byte order and byte-swapped: values from their stored
// form, arrays whose stored count is checked against the bytes left before anything is sized by it, nested
// classes, OnAfterDeserialize after the fields.
#include <cinttypes>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Scripting/Fields/ScriptFieldKinds.h"
#include "Runtime/Scripting/Fields/ScriptKindTableBuilder.h"
#include "Runtime/Serialize/Transfer/References/PersistentReferenceConversion.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/SwappedStreamBinaryReader.h"

namespace
{
// Turns a value read in the other byte order into native order: on a little-endian machine the
// stored bytes 00 00 00 05 are first read as 0x05000000 and become 5. Single-byte types have no
// order and compile to nothing.
template <class T> void SwapValue(T& value)
{
    if constexpr (sizeof(T) > 1)
        SwapEndianBytes(value);
}

// Presents a binary reader as the visitor that the shared value templates walk. The stream holds
// bare values in a fixed order, so the names, type names and flags passed in are ignored, each
// node counts as present, and correctness rests on visiting values in the order they were stored.
// It holds references only and must not outlive its reader.
template <class Reader> class ReadAdapter
{
public:
    using Visitor = Reader;
    static constexpr bool kReads = true;
    static constexpr bool kLoads = false;
    static constexpr bool kStores = true;
    static constexpr bool kSwap = Reader::kNeedsByteSwap;

    ReadAdapter(Reader& reader, const ScriptFieldCommand&) : m_Reader(reader), m_Cache(reader.GetCachedReader()) {}
    void SetAddress(const void*) {}
    bool Stored() const { return true; }
    TransferInstructionFlags Flags() const { return m_Reader.GetFlags(); }
    bool Swaps() const { return kSwap; }
    bool IsStoredVersion(int32_t) const { return false; }

    template <class T> void Leaf(T& value, const char*, const char*, int32_t)
    {
        // After a failure no more bytes are taken and values come out as zero, so a walk can run
        // to its end without checking for errors after each leaf.
        if (m_Cache.HasFailed()) [[unlikely]]
        {
            value = T();
            return;
        }
        m_Cache.Read(&value, sizeof(T));
        if constexpr (kSwap)
            SwapValue(value);
    }
    bool BeginNode(const char*, const char*, int32_t, int32_t, int32_t) { return true; }
    void EndNode() {}
    void AlignAfter() { m_Reader.Align(); }
    template <class Text> void String(Text& text, const char*, int32_t) { m_Reader.TransferString(text, 0); }
    void Reference(InstanceID& id, const char*, const char*, int32_t)
    {
        FileAndPathID stored;
        // Both halves are read in either mode to keep the stream position right. Without file
        // references the fileID is itself the instance ID: a stored 1234 gives InstanceID 1234,
        // and the pathID is dropped.
        Leaf(stored.fileID, nullptr, nullptr, 0);
        Leaf(stored.pathID, nullptr, nullptr, 0);
        id = m_Reader.IsSerializingFileReferences() ? LocalFileIDToInstanceID(stored) : InstanceID(stored.fileID);
    }
    void Keys(dynamic_array<Keyframe>& keys)
    {
        int32_t count = 0;
        Leaf(count, nullptr, nullptr, 0);
        // The count is checked before the resize, so a corrupted one cannot cause a huge
        // allocation.
        if (!CheckCount(count, sizeof(Keyframe)))
        {
            keys.clear();
            return;
        }
        if (!keys.resize_uninitialized(size_t(count)))
        {
            keys.clear();
            return;
        }
        if (count != 0)
            m_Reader.ReadDirect(keys.data(), uint64_t(count) * sizeof(Keyframe));
        // The block read bypasses Leaf and its swap, so the key's values are swapped here one by
        // one.
        if constexpr (kSwap)
            for (Keyframe& key : keys)
            {
                SwapValue(key.time);
                SwapValue(key.value);
                SwapValue(key.inSlope);
                SwapValue(key.outSlope);
            }
    }

    /// A stored count that the bytes left cannot hold is a read past the end: reported as a corrupted
    /// file, the reader fails, and the count reads as 0.
    bool CheckCount(int32_t& count, uint64_t minElementSize)
    {
        // An earlier failure is passed on without a second error message.
        if (m_Reader.HasFailed())
        {
            count = 0;
            return false;
        }
        const uint64_t remaining = m_Reader.GetRemainingBytes();
        // The sign is tested before the cast, which would turn -1 into a huge unsigned number.
        // With 100 bytes left and elements of at least 4 bytes, a count of 25 passes and 26 is
        // refused. An element size of 0 is taken as 1, so that the count stays bounded.
        if (count < 0 || uint64_t(count) * (minElementSize == 0 ? 1 : minElementSize) > remaining)
        {
            ErrorString(FormatString("Serialized script array size %" PRId32 " does not fit in the %" PRIu64
                                     " bytes that remain.",
                                     count, remaining));
            // A request of this size cannot be met, so it puts the reader in the failed state that
            // Leaf and later count checks look at.
            m_Cache.CheckBounds(m_Cache.GetPosition(), UINT64_MAX);
            count = 0;
            return false;
        }
        return true;
    }

    Reader& m_Reader;
    CachedReader& m_Cache;
};

// Supplies the run functions from which MakeScriptKindTable fills a table. Native and swapped
// reads share this code; the Reader type alone decides at compile time whether bytes are swapped.
template <class Reader> struct ReadOps
{
    using Adapter = ReadAdapter<Reader>;
    template <ScriptValueKind K> static ScriptCommandRun Value() { return &RunScriptValueCommand<Adapter, K>; }
    template <ScriptValueKind K> static ScriptCommandRun Element() { return &ReadElements<K>; }

    // Reads the count, sizes the array and fills it. The caller must have set context.array, which
    // is used without a null test and may be given a new array here.
    template <ScriptValueKind K> static void ReadElements(const ScriptFieldCommand& command, CommandRunContext& context)
    {
        Reader& reader = *static_cast<Reader*>(context.visitor);
        Adapter adapter(reader, command);
        ManagedArrayRef& array = *context.array;
        int32_t count = 0;
        adapter.Leaf(count, nullptr, nullptr, 0);
        const bool fits = adapter.CheckCount(count, uint64_t(MinStoredSize(K)));
        // A refused count sizes the array to 0 elements, and CheckCount has then also set count to
        // 0, so no element is read below.
        FitScriptArray(command, array, fits ? count : 0);
        if (array.array == nullptr)
            count = 0;
        // Packed kinds are read as one block straight into the managed array. Matrix4x4 is kept
        // out and goes element by element with the kinds that need conversion.
        if constexpr (IsPackedKind(K) && K != ScriptValueKind::kMatrix4x4)
        {
            if (count != 0)
                reader.ReadDirect(ScriptElementSlot(command, array, 0), uint64_t(count) * sizeof(ScriptNativeOf<K>));
            // Color32 consists of single-byte channels; swapping it in groups of 4 would reverse
            // the channels.
            if constexpr (Adapter::kSwap && K != ScriptValueKind::kColor32)
            {
                // Every component of these kinds has the kind's component width.
                using Native = ScriptNativeOf<K>;
                constexpr size_t kComponent = K == ScriptValueKind::kSInt64 || K == ScriptValueKind::kUInt64 ||
                                                      K == ScriptValueKind::kDouble
                                                  ? 8
                                                  : (sizeof(Native) == 1 ? 1 : (sizeof(Native) == 2 ? 2 : 4));
                uint8_t* bytes = ScriptElementSlot(command, array, 0);
                // Reverses each component in place, not each element: two Vector3 of 12 bytes are
                // 24 bytes and so six components of 4, where byte 0 trades places with 3 and byte
                // 1 with 2.
                for (size_t offset = 0; kComponent > 1 && offset < size_t(count) * sizeof(Native); offset += kComponent)
                    for (size_t i = 0; i < kComponent / 2; ++i)
                        std::swap(bytes[offset + i], bytes[offset + kComponent - 1 - i]);
            }
        }
        else
        {
            for (int32_t i = 0; i < count; ++i)
            {
                // Each element starts from a fresh value, so nothing carries over from the one
                // before.
                ScriptNativeOf<K> value{};
                WalkScriptValue<K>(adapter, value, "data", 0, true);
                StoreScriptValue<K>(command, ScriptElementSlot(command, array, i), value, reader.GetFlags());
            }
        }
        // Small kinds are stored back to back, so the padding comes once after the whole array,
        // also when it is empty.
        if constexpr (IsSmallKind(K))
            reader.Align();
    }

    static void ArrayRunner(const ScriptFieldCommand& command, CommandRunContext& context)
    {
        RunScriptArrayCommand(command, context, false, true);
    }
    static void NestedRunner(const ScriptFieldCommand& command, CommandRunContext& context)
    {
        // Taken before the data is looked at, so that the outer loop skips these commands in
        // either case. NestedFieldRef is bypassed without a parent because it would construct an
        // object for a class field that nothing keeps.
        const ScriptCommandRange range = TakeNestedRange(command, context);
        // Without data (no parent, or an object that could not be made) the fields are still read, so the
        // reader stays in step, and nothing is stored.
        RunCommandRange(range, context.visitor, context.data.data != nullptr ? NestedFieldRef(command, context.data)
                                                                             : ManagedDataRef{true, nullptr, nullptr});
    }
    static void NestedArrayRunner(const ScriptFieldCommand& command, CommandRunContext& context)
    {
        // The same range is run again for each element; RunCommandRange starts a new cursor at its
        // beginning every time.
        const ScriptCommandRange range = TakeNestedRange(command, context);
        Reader& reader = *static_cast<Reader*>(context.visitor);
        Adapter adapter(reader, command);
        ManagedArrayRef& array = *context.array;
        int32_t count = 0;
        adapter.Leaf(count, nullptr, nullptr, 0);
        // The stored size of a nested class is not known here, so one byte per element is the
        // lower bound: with 50 bytes left, 60 elements are refused and 40 pass. If the bytes run
        // out later, Leaf yields zeros.
        adapter.CheckCount(count, 1);
        ResizeNestedClassArray(command, array, count);
        if (array.array == nullptr)
            return;
        ArrayElementCursor cursor(command, array);
        ManagedDataRef element;
        while (cursor.Next(element))
            RunCommandRange(range, context.visitor, element);
    }
    static void CallbackRunner(const ScriptFieldCommand& command, CommandRunContext& context)
    {
        // Callback commands not marked isAfter also reach this runner and do nothing in a read.
        if (command.isAfter)
            InvokeScriptFieldCallback(command, context);
    }
};
} // namespace

const ScriptKindTable& GetReadKindTable()
{
    // Built on the first call and shared from then on, so callers may keep the reference.
    static const ScriptKindTable table = MakeScriptKindTable<ReadOps<StreamBinaryReader>>(kScriptTransferRead);
    return table;
}

const ScriptKindTable& GetSwappedReadKindTable()
{
    static const ScriptKindTable table =
        MakeScriptKindTable<ReadOps<SwappedStreamBinaryReader>>(kScriptTransferSwappedRead);
    return table;
}

// The layout-tolerant read of script fields: each field is looked up by name in the stored layout (its own
// name, else the former names its FormerlySerializedAsAttribute gives), read from where it was stored,
// converted when a converter is registered for its stored type, and left as it was when nothing is stored
// under any of its names.
#include <string>

#include "Runtime/Scripting/Fields/FormerFieldNames.h"
#include "Runtime/Scripting/Fields/ScriptFieldKinds.h"
#include "Runtime/Scripting/Fields/ScriptKindTableBuilder.h"
#include "Runtime/Serialize/Transfer/References/PersistentReferenceConversion.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"

namespace
{
// Reads by name, with one rule for all its methods: a BeginTransfer that doesn't return
// kFieldAbsent must be matched by one EndTransfer, and one that does must not. Breaking the
// pairing leaves the reader at the wrong level for the next lookup.
class TolerantAdapter
{
public:
    using Visitor = TolerantBinaryReader;
    static constexpr bool kReads = true;
    static constexpr bool kLoads = true;
    static constexpr bool kStores = true;

    TolerantAdapter(TolerantBinaryReader& reader, const ScriptFieldCommand&) : m_Reader(reader) {}
    void SetAddress(const void*) {}
    /// The value's own top node was stored.
    bool Stored() const { return m_Reader.DidReadLastProperty(); }
    TransferInstructionFlags Flags() const { return m_Reader.GetFlags(); }
    bool Swaps() const { return (m_Reader.GetFlags() & kSwapEndianess) != 0; }
    bool IsStoredVersion(int32_t version) const { return m_Reader.IsVersion(version); }

    // An absent leaf returns before value is touched, so the caller's loaded value survives. A
    // positive result means the bytes can be read directly at the found position; otherwise the
    // converter does the reading. With no converter either, the value is kept and the node is
    // still closed.
    template <class T> void Leaf(T& value, const char* name, const char* type, int32_t)
    {
        ConversionFunction converter = nullptr;
        const int result = m_Reader.BeginTransfer(name, type, &converter, false);
        if (result == TolerantBinaryReader::kFieldAbsent)
            return;
        if (result > 0)
            m_Reader.ReadValueAt(m_Reader.GetCurrentPosition(), value);
        else if (converter != nullptr)
            converter(&value, m_Reader);
        m_Reader.EndTransfer();
    }
    // The converter is ignored: the node's children are looked up one by one and each converts
    // itself. Returning false tells the caller that no node is open, so it must not call EndNode.
    bool BeginNode(const char* name, const char* type, int32_t, int32_t version, int32_t)
    {
        ConversionFunction converter = nullptr;
        if (m_Reader.BeginTransfer(name, type, &converter, true) == TolerantBinaryReader::kFieldAbsent)
            return false;
        m_Reader.SetVersion(version);
        return true;
    }
    void EndNode() { m_Reader.EndTransfer(); }
    // Nothing to skip: a leaf is read at the position BeginTransfer found for it, not where the
    // previous read ended.
    void AlignAfter() {}
    template <class Text> void String(Text& text, const char* name, int32_t) { m_Reader.Transfer(text, name); }
    void Reference(InstanceID& id, const char* name, const char*, int32_t)
    {
        // The type name passed in is ignored; one fixed type string serves references of every
        // class.
        ConversionFunction converter = nullptr;
        if (m_Reader.BeginTransfer(name, "PPtr<$>", &converter, true) == TolerantBinaryReader::kFieldAbsent)
            return;
        FileAndPathID stored;
        m_Reader.Transfer(stored.fileID, "m_FileID");
        m_Reader.Transfer(stored.pathID, "m_PathID");
        // Outside file-reference mode fileID holds the instance ID itself and pathID is not used,
        // the form WriteAdapter::Reference gives it: ID 1234 is stored as fileID 1234, pathID 0,
        // and comes back as 1234.
        id = m_Reader.IsSerializingFileReferences() ? LocalFileIDToInstanceID(stored) : InstanceID(stored.fileID);
        m_Reader.EndTransfer();
    }
    void Keys(dynamic_array<Keyframe>& keys)
    {
        static const char* const kNames[] = {"time", "value", "inSlope", "outSlope"};
        ConversionFunction converter = nullptr;
        if (m_Reader.BeginTransfer("m_Curve", "vector", &converter, true) == TolerantBinaryReader::kFieldAbsent)
            return;
        int32_t size = int32_t(keys.size());
        if (m_Reader.BeginArrayTransfer("Array", "Array", size))
        {
            // The resize leaves new keys uninitialized, and a key's fields may be absent from the
            // stored layout, so new keys get defaults first. Going from 2 keys to 5 resets keys 2
            // to 4, while 0 and 1 keep their values for fields not stored; when shrinking, the
            // loop doesn't run. If the resize fails no key is read, but both open nodes are still
            // closed.
            const size_t old = keys.size();
            if (keys.resize_uninitialized(size_t(size)))
            {
                for (size_t i = old; i < keys.size(); ++i)
                    keys[i] = Keyframe();
                for (Keyframe& key : keys)
                    if (BeginNode("data", "Keyframe", 0, 1, 0))
                    {
                        script_walk::Floats(*this, script_walk::FloatComponents(key), kNames, 4);
                        EndNode();
                    }
            }
            m_Reader.EndArrayTransfer();
        }
        m_Reader.EndTransfer();
    }

    TolerantBinaryReader& m_Reader;
};

/// Whether the stored layout holds a field of that name at the reader's current level.
bool IsStored(TolerantBinaryReader& reader, const char* name)
{
    // The probe closes the node at once, which leaves the reader at the level it started from, so
    // the real command can open the field again. A stored type that differs still counts as
    // stored; only kFieldAbsent means no.
    ConversionFunction converter = nullptr;
    if (reader.BeginTransfer(name, "", &converter, true) == TolerantBinaryReader::kFieldAbsent)
        return false;
    reader.EndTransfer();
    return true;
}

/// Runs the field's command under the name its value is stored with: its own name when stored, else the first
/// of its former names that is; its own when none is.
template <ScriptCommandRun Run> void RunUnderStoredName(const ScriptFieldCommand& command, CommandRunContext& context)
{
    // Fields without former names skip the probing and cost a single lookup.
    if (!HasFormerFieldNames(command.field))
        return Run(command, context);
    TolerantBinaryReader& reader = *static_cast<TolerantBinaryReader*>(context.visitor);
    // The current name wins even if a former one is stored too. For a field "speed" formerly
    // "velocity" and "rate", a layout holding only "rate" fails the first two probes and runs as
    // "rate".
    if (!IsStored(reader, command.name))
        for (const std::string& former : GetFormerFieldNames(command.field))
            if (IsStored(reader, former.c_str()))
            {
                // The command is shared and const, so the name is changed in a copy. The copy's
                // name points into `former`, which outlives the run because Run returns before the
                // loop ends.
                ScriptFieldCommand renamed = command;
                renamed.name = former.c_str();
                return Run(renamed, context);
            }
    // Run even when no name was found: the runner meets kFieldAbsent itself and leaves the field
    // alone, and a nested runner still takes its command range.
    Run(command, context);
}

struct TolerantOps
{
    template <ScriptValueKind K> static ScriptCommandRun Value()
    {
        return &RunUnderStoredName<&RunScriptValueCommand<TolerantAdapter, K>>;
    }
    // Not wrapped in RunUnderStoredName: ArrayRunner has already chosen the name, and the renamed
    // command is the one handed on to the element run.
    template <ScriptValueKind K> static ScriptCommandRun Element() { return &ReadElements<K>; }

    template <ScriptValueKind K> static void ReadElements(const ScriptFieldCommand& command, CommandRunContext& context)
    {
        TolerantBinaryReader& reader = *static_cast<TolerantBinaryReader*>(context.visitor);
        ConversionFunction converter = nullptr;
        // Returning here leaves the array as it was fetched, so RunScriptArrayCommand stores the
        // same one back, or nothing if it was missing.
        if (reader.BeginTransfer(command.name, "vector", &converter, true) == TolerantBinaryReader::kFieldAbsent)
            return;
        ManagedArrayRef& array = *context.array;
        int32_t size = 0;
        const bool hasArray = reader.BeginArrayTransfer("Array", "Array", size);
        // A field stored without an "Array" child becomes empty. With 3 elements present and 3
        // stored, the existing array is refilled in place; with 5 stored, a new array of 5
        // replaces it.
        FitScriptArray(command, array, hasArray ? size : 0);
        if (hasArray)
        {
            TolerantAdapter adapter(reader, command);
            // FitScriptArray leaves a null array when it can't make one; the count of 0 then skips
            // the elements while the nodes are still closed below.
            const int32_t count = array.array != nullptr ? array.count : 0;
            for (int32_t i = 0; i < count; ++i)
            {
                uint8_t* slot = ScriptElementSlot(command, array, i);
                ScriptNativeOf<K> value{};
                // The current element is loaded first so that parts missing from the stored layout
                // keep their values when the whole value is stored.
                LoadScriptValue<K>(command, slot, value);
                WalkScriptValue<K>(adapter, value, "data", 0, true);
                if (adapter.Stored())
                    StoreScriptValue<K>(command, slot, value, reader.GetFlags());
            }
            reader.EndArrayTransfer();
        }
        reader.EndTransfer();
    }

    static void ArrayRunner(const ScriptFieldCommand& command, CommandRunContext& context)
    {
        RunUnderStoredName<&RunArray>(command, context);
    }
    static void RunArray(const ScriptFieldCommand& command, CommandRunContext& context)
    {
        // A missing array isn't made up front, so a field that isn't stored stays null. The result
        // is stored back because FitScriptArray may have swapped in a new array.
        RunScriptArrayCommand(command, context, false, true);
    }
    static void NestedRunner(const ScriptFieldCommand& command, CommandRunContext& context)
    {
        RunUnderStoredName<&RunNested>(command, context);
    }
    static void RunNested(const ScriptFieldCommand& command, CommandRunContext& context)
    {
        // Taken before the lookup, so it also happens when the field turns out to be absent.
        const ScriptCommandRange range = TakeNestedRange(command, context);
        TolerantBinaryReader& reader = *static_cast<TolerantBinaryReader*>(context.visitor);
        ConversionFunction converter = nullptr;
        if (reader.BeginTransfer(command.name, command.typeName, &converter, true) == TolerantBinaryReader::kFieldAbsent)
            return;
        // A missing owner or nested object only skips the fields; the node opened above is closed
        // on every path from here.
        if (context.data.data != nullptr)
        {
            const ManagedDataRef nested = NestedFieldRef(command, context.data);
            if (nested.data != nullptr)
                RunCommandRange(range, context.visitor, nested);
        }
        reader.EndTransfer();
    }
    static void NestedArrayRunner(const ScriptFieldCommand& command, CommandRunContext& context)
    {
        const ScriptCommandRange range = TakeNestedRange(command, context);
        TolerantBinaryReader& reader = *static_cast<TolerantBinaryReader*>(context.visitor);
        ConversionFunction converter = nullptr;
        if (reader.BeginTransfer(command.name, command.elementClassName, &converter, true) == TolerantBinaryReader::kFieldAbsent)
            return;
        ManagedArrayRef& array = *context.array;
        int32_t size = array.count > 0 ? array.count : 0;
        if (reader.BeginArrayTransfer("Array", "Array", size))
        {
            // Resize before the cursor is built, since the cursor walks the array it is given and
            // must see the stored length.
            ResizeNestedClassArray(command, array, size);
            ArrayElementCursor cursor(command, array);
            ManagedDataRef element;
            while (cursor.Next(element))
                if (reader.BeginTransfer("data", command.elementClassName, &converter, true) != TolerantBinaryReader::kFieldAbsent)
                {
                    // A null element skips only its fields; its stored node is still opened and
                    // closed.
                    if (element.data != nullptr)
                        RunCommandRange(range, context.visitor, element);
                    reader.EndTransfer();
                }
            reader.EndArrayTransfer();
        }
        reader.EndTransfer();
    }
    static void CallbackRunner(const ScriptFieldCommand& command, CommandRunContext& context)
    {
        // Only the after callback applies: the fields have just been filled, and running the
        // before callback would ask the script to prepare data that is about to be overwritten.
        if (command.isAfter)
            InvokeScriptFieldCallback(command, context);
    }
};
} // namespace

const ScriptKindTable& GetTolerantReadKindTable()
{
    static const ScriptKindTable table = MakeScriptKindTable<TolerantOps>(kScriptTransferTolerantRead);
    return table;
}

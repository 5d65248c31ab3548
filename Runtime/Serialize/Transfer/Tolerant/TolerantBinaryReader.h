// TolerantBinaryReader: the transfer visitor that reads data written with another layout. Each field the
// class transfer asks for is looked up by name (or former name) in the stored TypeTree; its bytes are located
// by walking the stored tree, then read directly, descended into, converted from another primitive type, or
// reported absent so that the field keeps its default.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Serialize/Transfer/Cache/CachedReader.h"
#include "Runtime/Serialize/Transfer/References/PersistentReferenceConversion.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/StreamingInfo.h"
#include "Runtime/Serialize/Transfer/Streams/ByteSwap.h"
#include "Runtime/Serialize/Transfer/Tolerant/RenamedFieldRegistry.h"
#include "Runtime/Serialize/Transfer/Tolerant/TypeConverters.h"
#include "Runtime/Serialize/Transfer/TransferBase.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"

class TolerantBinaryReader : public TransferBase
{
public:
    static constexpr bool kIsReading = true;
    static constexpr bool kIsWriting = false;
    static constexpr bool kIsRemapping = false;
    static constexpr bool kIsTypeTreeBuilding = false;
    static constexpr bool kIsTolerantReading = true;
    static constexpr bool kNeedsByteSwap = false; // decided at run time by transfer flag 0x200

    /// Results of BeginTransfer.
    enum FieldResult : int
    {
        kFieldConverted = -1, ///< found with another type; the converter (possibly null) is handed out
        kFieldAbsent = 0,
        kFieldDescend = 1, ///< found; read through its children (variable size or aligned)
        kFieldDirect = 2,  ///< found; fixed size, same type, read at its position
    };

    explicit TolerantBinaryReader(TransferInstructionFlags flags = kNoTransferInstructionFlags,
                                  MemoryLabel label = kMemSerialization);
    TolerantBinaryReader(const TolerantBinaryReader&) = delete;
    TolerantBinaryReader& operator=(const TolerantBinaryReader&) = delete;

    /// Sets the stored layout and the object's stored bytes [start, start + size). The caller binds the
    /// cursor (GetCachedReader().InitRead) to the same range.
    void Init(const TypeTreeCursor& storedRoot, uint64_t start, uint64_t size, TransferInstructionFlags flags,
              MemoryLabel label);
    CachedReader& GetCachedReader() { return m_Cache; }
    /// Releases the cursor's block and returns the position reached.
    uint64_t End() { return m_Cache.End(); }
    bool HasFailed() const { return m_Cache.HasFailed(); }
    /// A registry of renames consulted besides the global one (none by default).
    void SetRenamedFieldRegistry(const RenamedFieldRegistry* registry) { m_OwnRenames = registry; }

    /// Looks up a field under the current one and opens it (see FieldResult).
    int BeginTransfer(const char* name, const char* typeName, ConversionFunction* converter, bool allowAnyType);
    /// Closes the field opened by a non-zero BeginTransfer.
    void EndTransfer();
    /// True after EndTransfer of a field that was found in the stored data.
    bool DidReadLastProperty() const { return m_DidReadLastProperty; }
    /// Opens an array field and reads its element count into `size` (left alone when the count is not
    /// stored). False when the field is absent or its count cannot fit in the object's remaining bytes.
    bool BeginArrayTransfer(const char* name, const char* typeName, int32_t& size);
    void EndArrayTransfer();

    /// The version the reading code expects for the current field.
    void SetVersion(int32_t version);
    bool IsCurrentVersion() const;
    bool IsVersion(int32_t version) const;
    bool IsVersionAtMost(int32_t version) const;

    /// Positions come from the stored tree, so alignment needs no work here.
    void Align() {}

    template <class T> void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kNoTransferFlags)
    {
        ConversionFunction converter = nullptr;
        const int result = BeginTransfer(name, SerializeTraits<T>::GetTypeString(), &converter, false);
        if (result == kFieldAbsent)
            return;
        if (result > 0)
        {
            if constexpr (SerializeTraits<T>::kIsBasicType)
                TransferBasicData(data);
            else
                SerializeTraits<T>::Transfer(data, *this, metaFlags);
        }
        else if (converter != nullptr)
            converter(&data, *this);
        EndTransfer();
    }

    /// Reads the current field's value at its stored position.
    template <class T> void TransferBasicData(T& data) { ReadValueAt(GetCurrentPosition(), data); }

    /// A string is an array of "char".
    template <class String> void TransferString(String& data, TransferMetaFlags)
    {
        int32_t size = int32_t(data.size());
        if (!BeginArrayTransfer("Array", "Array", size))
            return;
        data.resize(size_t(size));
        if (!ReadBasicElementsDirect(data.data(), size))
            for (int32_t i = 0; i < size; ++i)
                Transfer(data[size_t(i)], "data");
        EndArrayTransfer();
    }

    template <class Container> void TransferSTLStyleArray(Container& data, TransferMetaFlags)
    {
        using Element = typename SerializeTraits<Container>::value_type;
        int32_t size = int32_t(data.size());
        if (!BeginArrayTransfer("Array", "Array", size))
            return;
        if constexpr (SerializeContainer::IsSet<Container>::value)
        {
            data.clear();
            for (int32_t i = 0; i < size; ++i)
            {
                Element element{};
                Transfer(element, "data");
                data.insert(std::move(element));
            }
        }
        else
        {
            // The count was checked against the object's remaining bytes, which bounds this allocation.
            if (!SerializeContainer::Resize(data, size_t(size)))
            {
                ErrorString("Tolerant read: cannot allocate the array");
                EndArrayTransfer();
                return;
            }
            bool done = false;
            if constexpr (SerializeTraits<Element>::kIsBasicType && SerializeContainer::IsContiguous<Container>::value)
                done = ReadBasicElementsDirect(data.data(), size);
            if (!done)
                for (int32_t i = 0; i < size; ++i)
                {
                    if constexpr (std::is_same_v<Element, bool>)
                    {
                        bool element = data[size_t(i)];
                        Transfer(element, "data");
                        data[size_t(i)] = element;
                    }
                    else
                        Transfer(data[size_t(i)], "data");
                }
        }
        EndArrayTransfer();
    }

    template <class Map> void TransferSTLStyleMap(Map& data, TransferMetaFlags)
    {
        using Pair = typename SerializeTraits<Map>::value_type;
        int32_t size = int32_t(data.size());
        if (!BeginArrayTransfer("Array", "Array", size))
            return;
        data.clear();
        for (int32_t i = 0; i < size; ++i)
        {
            Pair pair{};
            Transfer(pair, "data");
            data.insert(std::move(pair));
        }
        EndArrayTransfer();
    }

    /// "m_FileID" and "m_PathID", turned into an instance ID through the file's references under transfer
    /// flag 0x1; without it the file ID is the instance ID itself.
    template <class Reference> void TransferReference(Reference& data, TransferMetaFlags)
    {
        if constexpr (requires { data.TransferTolerantRead(*this); })
            data.TransferTolerantRead(*this);
        else
        {
            int32_t fileID = 0;
            int64_t pathID = 0;
            Transfer(fileID, "m_FileID");
            Transfer(pathID, "m_PathID");
            const InstanceID id = IsSerializingFileReferences() ? LocalFileIDToInstanceID(FileAndPathID{fileID, pathID})
                                                                : InstanceID(fileID);
            if constexpr (requires { data.SetInstanceIDForLoad(id, true); })
                data.SetInstanceIDForLoad(id, (m_Flags & kThreadedLoad) != 0);
            else
                data.SetInstanceID(id);
        }
    }

    /// Hands out the stored size of a "TypelessData" field (0 when absent) and leaves the cursor on its bytes.
    void TransferTypeless(uint32_t& size, const char* name, TransferMetaFlags metaFlags = kNoTransferFlags);
    /// Copies `size` bytes from the cursor (nothing for size 0 or a null buffer).
    void TransferTypelessData(uint32_t size, void* buffer);
    void TransferStreamingInfo(StreamingInfo& info, const char* name);

    /// Advances `position` past one stored node.
    uint64_t SkipNode(const TypeTreeCursor& node, uint64_t position, bool swap);

    /// Absolute position of the current field's stored bytes.
    uint64_t GetCurrentPosition() const { return m_Fields.empty() ? m_Start : m_Fields.back().position; }
    /// The stored node of the current field.
    TypeTreeCursor GetCurrentStoredNode() const { return m_Fields.empty() ? m_OldBaseType : m_Fields.back().node; }

    /// Reads a value at an absolute position, reversed under transfer flag 0x200; zero once the cursor failed.
    template <class T> void ReadValueAt(uint64_t position, T& value)
    {
        ReadRawAt(position, value, (m_Flags & kSwapEndianess) != 0);
    }

private:
    struct FieldEntry
    {
        TypeTreeCursor node;
        const char* expectedType;
        uint64_t position;
        int32_t version;
        uint64_t walkPosition;
        TypeTreeCursor walkCursor;
    };
    struct ArrayEntry
    {
        int32_t elementCounter;
        int64_t cachedElementPosition;
        int32_t cachedElementIndex;
        /// Depth of the array's field entry, so that only its own elements use this entry.
        size_t fieldDepth;
    };

    template <class T> void ReadRawAt(uint64_t position, T& value, bool swap)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t byte = 0;
            ReadRawAt(position, byte, false);
            value = byte != 0;
        }
        else
        {
            if (!SeekTo(position))
            {
                value = T();
                return;
            }
            m_Cache.Read(&value, sizeof(T));
            if (m_Cache.HasFailed())
                value = T();
            else if (swap && sizeof(T) > 1)
                SwapEndianBytes(value);
        }
    }

    /// Reads `count` fixed-size basic elements as one run when the stored element has the same type and no
    /// padding. False when the elements must be read one by one.
    template <class Element> bool ReadBasicElementsDirect(Element* elements, int32_t count)
    {
        const int result = BeginTransfer("data", SerializeTraits<Element>::GetTypeString(), nullptr, false);
        if (result == kFieldDirect && m_Fields.back().node.ByteSize() == int32_t(sizeof(Element)) &&
            !std::is_same_v<Element, bool>)
        {
            if (count > 0 && SeekTo(m_Fields.back().position))
            {
                m_Cache.ReadLarge(elements, uint64_t(count) * sizeof(Element));
                if ((m_Flags & kSwapEndianess) != 0 && sizeof(Element) > 1)
                    for (int32_t i = 0; i < count; ++i)
                        SwapEndianBytes(elements[i]);
            }
            SetElementCounter(count);
            EndTransfer();
            return true;
        }
        if (result != kFieldAbsent)
            EndTransfer();
        SetElementCounter(0);
        return false;
    }

    bool SeekTo(uint64_t position);
    void SetElementCounter(int32_t counter);
    bool NameMatches(const TypeTreeCursor& child, const char* name, const RenamedFieldRegistry::NameSet* ownNames,
                     const RenamedFieldRegistry::NameSet* globalNames) const;
    bool CheckStoredCount(int64_t count, const TypeTreeCursor& element, uint64_t position);
    /// Adds an opened array's count to the object's total; past the object's size the read fails (logged).
    bool CountReadElements(int64_t count);
    /// Bytes of the object's data from `position` to its end (0 past it).
    uint64_t RemainingAt(uint64_t position) const;
    /// Logs `message` unless the cursor failed already, then fails it.
    void FailRead(const std::string& message);
    void PushField(const TypeTreeCursor& node, const char* expectedType, uint64_t position);

    /// What skipping a stored node costs, learnt once per node of the stored tree: a node without arrays (or of
    /// fixed size) advances by an amount that depends only on the position modulo 4, so repeated skips of it,
    /// and runs of its elements, take constant time.
    struct SkipShape
    {
        /// -1 not known yet, 0 holds an array whose count is read from the data, 1 does not.
        int8_t arrayFree;
        /// Bytes one skip advances from a position p with p % 4 == i; -1 not known yet.
        int64_t advance[4];
    };
    /// The shape entry of a node of the stored tree; null for a node of another tree (or without memory).
    SkipShape* ShapeOf(const TypeTreeCursor& node);
    bool IsArrayFree(const TypeTreeCursor& node);
    /// SkipNode without the shape look-up.
    uint64_t SkipStructure(const TypeTreeCursor& node, uint64_t position, bool swap);
    /// Advances past `count` consecutive stored elements of `element`.
    uint64_t SkipElements(const TypeTreeCursor& element, uint64_t position, int64_t count, bool swap);

    CachedReader m_Cache;
    TypeTreeCursor m_OldBaseType;
    uint64_t m_Start = 0;
    uint64_t m_Size = 0;
    dynamic_array<FieldEntry> m_Fields;
    dynamic_array<ArrayEntry> m_Arrays;
    /// One entry per node of the stored tree, made on the first skip that needs it.
    dynamic_array<SkipShape> m_SkipShapes;
    /// Elements of the arrays opened so far in this object.
    uint64_t m_ReadElements = 0;
    bool m_DidReadLastProperty = false;
    const RenamedFieldRegistry* m_OwnRenames = nullptr;
};

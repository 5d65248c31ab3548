// TypeTreeBuilder: the transfer visitor that records a class's serialized layout as a TypeTree, one node per
// field in transfer order.
#pragma once

#include <cstdint>
#include <type_traits>

#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/StreamingInfo.h"
#include "Runtime/Serialize/Transfer/TransferBase.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"


class TypeTreeBuilder : public TransferBase
{
public:
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = false;
    static constexpr bool kIsRemapping = false;
    static constexpr bool kIsTypeTreeBuilding = true;
    static constexpr bool kIsTolerantReading = false;
    static constexpr bool kNeedsByteSwap = false;

    /// Builds into `tree`, whose root node receives the first field (the "Base" node of an object).
    TypeTreeBuilder(TypeTree& tree, TransferInstructionFlags flags);
    TypeTreeBuilder(const TypeTreeBuilder&) = delete;
    TypeTreeBuilder& operator=(const TypeTreeBuilder&) = delete;

    /// The native object's data: fields inside [begin, begin + size) get their offset recorded.
    void SetObjectRange(const void* begin, int32_t size);
    /// A script instance's data: fields inside it get their offset with bit 31 set.
    void SetScriptRange(const void* begin, int32_t size);

    /// Opens a node under the current one (the root for the first call) and makes it current.
    void BeginTransfer(const char* name, const char* typeName, const void* data, TransferMetaFlags metaFlags);
    /// Closes the current node, adding its byte size to the parent's (-1 when either is -1).
    void EndTransfer();
    /// Opens an array node with its "size" child (type "int", 4 bytes).
    void BeginArrayTransfer(const char* name, const char* typeName, const void* size, TransferMetaFlags metaFlags);
    /// Gives the array node byte size -1 and closes it.
    void EndArrayTransfer();

    /// Stores the version of the current node.
    void SetVersion(int32_t version);
    /// The stored layout is the current one by definition.
    bool IsCurrentVersion() const { return true; }
    bool IsVersion(int32_t version) const { return version == CurrentVersion(); }
    bool IsVersionAtMost(int32_t version) const { return CurrentVersion() <= version; }

    /// Marks the last child of the current node as aligned after and the current node as having an aligned
    /// descendant.
    void Align();

    /// One field: a node of the type's name; basic data gets its own size.
    template <class T> void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kNoTransferFlags)
    {
        BeginTransfer(name, SerializeTraits<T>::GetTypeString(), &data, metaFlags);
        if constexpr (SerializeTraits<T>::kIsBasicType)
            SetCurrentByteSize(int32_t(sizeof(T)));
        else
            SerializeTraits<T>::Transfer(data, *this, metaFlags);
        EndTransfer();
    }

    template <class T> void TransferBasicData(T&) { SetCurrentByteSize(int32_t(sizeof(T))); }

    /// "Array" node (meta flag 1) of "char", aligned after, inside the string node.
    template <class String> void TransferString(String& data, TransferMetaFlags metaFlags)
    {
        int32_t size = 0;
        BeginArrayTransfer("Array", "Array", &size, metaFlags | kHideInEditorMask);
        char element = 0;
        Transfer(element, "data");
        EndArrayTransfer();
        Align();
    }

    /// "Array" node with "size" and one "data" element of the element type.
    template <class Container> void TransferSTLStyleArray(Container&, TransferMetaFlags metaFlags)
    {
        using Element = typename SerializeTraits<Container>::value_type;
        int32_t size = 0;
        BeginArrayTransfer("Array", "Array", &size, metaFlags);
        Element element{};
        Transfer(element, "data");
        EndArrayTransfer();
    }

    /// "Array" node of "pair" elements.
    template <class Map> void TransferSTLStyleMap(Map&, TransferMetaFlags metaFlags)
    {
        using Pair = typename SerializeTraits<Map>::value_type;
        int32_t size = 0;
        BeginArrayTransfer("Array", "Array", &size, metaFlags);
        Pair pair{};
        Transfer(pair, "data");
        EndArrayTransfer();
    }

    /// "m_FileID" ("int", 4) and "m_PathID" ("SInt64", 8), unless the reference describes itself.
    template <class Reference> void TransferReference(Reference& data, TransferMetaFlags)
    {
        if constexpr (requires { data.TransferTypeTree(*this); })
            data.TransferTypeTree(*this);
        else
        {
            int32_t fileID = 0;
            int64_t pathID = 0;
            Transfer(fileID, "m_FileID");
            Transfer(pathID, "m_PathID");
        }
    }

    /// A "TypelessData" array of "UInt8" with its size, aligned after.
    void TransferTypeless(uint32_t& size, const char* name, TransferMetaFlags metaFlags = kNoTransferFlags);
    /// Only ends the pending typeless run; the bytes have no nodes of their own.
    void TransferTypelessData(uint32_t size, void* buffer);
    /// "StreamingInfo" with "offset", "size" ("unsigned int") and "path" ("string", aligned inside).
    void TransferStreamingInfo(StreamingInfo& info, const char* name);

    /// Byte size of the current node.
    void SetCurrentByteSize(int32_t size);
    TypeTree& GetTypeTree() { return m_Tree; }
    TypeTreeCursor GetCurrentCursor() const { return m_HasCursor ? TypeTreeCursor(&m_Tree, m_Current) : TypeTreeCursor(); }

private:
    TypeTreeNode& CurrentNode() { return m_Tree.NodeAt(m_Current); }
    int32_t CurrentVersion() const { return m_HasCursor ? m_Tree.NodeAt(m_Current).m_Version : 1; }

    TypeTree& m_Tree;
    int32_t m_Current = 0;
    bool m_HasCursor = false;
    const void* m_ObjectBegin = nullptr;
    int32_t m_ObjectSize = 0;
    const void* m_ScriptBegin = nullptr;
    int32_t m_ScriptSize = 0;
    int32_t m_NextIndex = 0;
    bool m_TypelessDataPending = false;
};


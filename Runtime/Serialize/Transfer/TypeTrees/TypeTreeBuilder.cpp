/*
 * Builds the tree depth first around one current node, held as an index so that it stays valid
 * when the node array grows. Opening a field descends to a new child; closing it folds its byte
 * size and alignment into the parent and climbs back. Begin and end calls must therefore pair up,
 * and a node's size, version and alignment must be set while it is still current.
 */
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

TypeTreeBuilder::TypeTreeBuilder(TypeTree& tree, TransferInstructionFlags flags)
    : TransferBase(flags, kMemTypeTree), m_Tree(tree)
{
}

void TypeTreeBuilder::SetObjectRange(const void* begin, int32_t size)
{
    m_ObjectBegin = begin;
    m_ObjectSize = size;
}

void TypeTreeBuilder::SetScriptRange(const void* begin, int32_t size)
{
    m_ScriptBegin = begin;
    m_ScriptSize = size;
}

void TypeTreeBuilder::BeginTransfer(const char* name, const char* typeName, const void* data,
                                    TransferMetaFlags metaFlags)
{
    TypeTreeCursor node;
    if (m_HasCursor)
    {
        // The flags are copied before AddChild, which can move the nodes. A child inherits them,
        // so kHideInEditorMask on an array also reaches its "size" and "data" nodes; the
        // aligned-descendant bit is masked out because it describes only what lies below a node.
        const uint32_t parentFlags = CurrentNode().m_MetaFlag;
        node = m_Tree.AddChild(TypeTreeCursor(&m_Tree, m_Current));
        if (!node.IsValid())
            node = TypeTreeCursor(&m_Tree, m_Current); // the tree cannot grow: keep describing the parent
        else
            m_Tree.NodeAt(node.GetIndex()).m_MetaFlag = (metaFlags | parentFlags) & ~uint32_t(kAnyChildUsesAlignBytesFlag);
    }
    else
    {
        // The tree already has its root, so the first field fills that node in and has no parent
        // flags to inherit.
        node = m_Tree.Root();
        m_Tree.NodeAt(0).m_MetaFlag = metaFlags;
        m_HasCursor = true;
    }

    m_Tree.SetTypeName(node, typeName);
    m_Tree.SetFieldName(node, name);
    TypeTreeNode& stored = m_Tree.NodeAt(node.GetIndex());
    // Starts at 0 so that closing children can add to it; basic types overwrite it through
    // SetCurrentByteSize.
    stored.m_ByteSize = 0;
    // An excluded node does not consume a number, so the fields after it are numbered without a
    // gap.
    if ((stored.m_MetaFlag & kIgnoreInIndexFlag) != 0 && (m_Flags & kIgnoreExcludedNodesInIndex) != 0)
        stored.m_Index = -1;
    else
        stored.m_Index = m_NextIndex++;

    if (data != nullptr && m_ObjectBegin != nullptr)
    {
        // Differences are taken in 32 bits, as the offsets are stored.
        const int32_t inObject =
            int32_t(uint32_t(reinterpret_cast<uintptr_t>(data) - reinterpret_cast<uintptr_t>(m_ObjectBegin)));
        const int32_t inScript =
            int32_t(uint32_t(reinterpret_cast<uintptr_t>(data) - reinterpret_cast<uintptr_t>(m_ScriptBegin)));
        // With an object at 0x1000 of size 0x40, data at 0x1010 gives offset 16, while data below
        // 0x1000 gives a negative difference and is rejected. The same 16 inside the script range
        // is stored as 0x80000010.
        if (inObject >= 0 && inObject < m_ObjectSize)
            m_Tree.SetByteOffset(node, inObject);
        else if (m_ScriptBegin != nullptr && inScript >= 0 && inScript < m_ScriptSize)
            m_Tree.SetByteOffset(node, int32_t(uint32_t(inScript) | 0x80000000u));
    }
    m_Current = node.GetIndex();
}

void TypeTreeBuilder::EndTransfer()
{
    // The root has no parent, so closing it changes nothing and it stays current.
    const TypeTreeCursor parent = TypeTreeCursor(&m_Tree, m_Current).Parent();
    if (!parent.IsValid())
        return;
    const TypeTreeNode& child = m_Tree.NodeAt(m_Current);
    TypeTreeNode& outer = m_Tree.NodeAt(parent.GetIndex());
    // A reference of "m_FileID" (4) and "m_PathID" (8) sums to 12. One variable child makes the
    // parent -1, and later children cannot undo that.
    if (outer.m_ByteSize == -1 || child.m_ByteSize == -1)
        outer.m_ByteSize = -1;
    else
        outer.m_ByteSize += child.m_ByteSize;
    if ((child.m_MetaFlag & kAnyChildUsesAlignBytesFlag) != 0)
        outer.m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
    m_Current = parent.GetIndex();
}

void TypeTreeBuilder::BeginArrayTransfer(const char* name, const char* typeName, const void* size,
                                         TransferMetaFlags metaFlags)
{
    BeginTransfer(name, typeName, nullptr, metaFlags);
    CurrentNode().m_IsArray = 1;
    BeginTransfer("size", "int", size, kNoTransferFlags);
    SetCurrentByteSize(4);
    EndTransfer();
}

void TypeTreeBuilder::EndArrayTransfer()
{
    // Replaces the sum of "size" and one element, and must come before EndTransfer so that the
    // enclosing node becomes variable too.
    SetCurrentByteSize(-1);
    EndTransfer();
}

void TypeTreeBuilder::SetVersion(int32_t version)
{
    if (m_HasCursor)
        CurrentNode().m_Version = int16_t(version);
}

void TypeTreeBuilder::Align()
{
    if (!m_HasCursor)
        return;
    // Alignment belongs to the field just closed, so Align is called after its EndTransfer;
    // without a child nothing is marked.
    const TypeTreeCursor last = TypeTreeCursor(&m_Tree, m_Current).LastChild();
    if (!last.IsValid())
        return;
    m_Tree.NodeAt(last.GetIndex()).m_MetaFlag |= kAlignBytesFlag;
    CurrentNode().m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
}

void TypeTreeBuilder::SetCurrentByteSize(int32_t size)
{
    if (m_HasCursor)
        CurrentNode().m_ByteSize = size;
}

void TypeTreeBuilder::TransferTypeless(uint32_t& size, const char* name, TransferMetaFlags metaFlags)
{
    BeginArrayTransfer(name, "TypelessData", &size, metaFlags);
    BeginTransfer("data", "UInt8", nullptr, kNoTransferFlags);
    SetCurrentByteSize(1);
    EndTransfer();
    m_TypelessDataPending = true;
    EndArrayTransfer();
    Align();
}

void TypeTreeBuilder::TransferTypelessData(uint32_t, void*)
{
    m_TypelessDataPending = false;
}

void TypeTreeBuilder::TransferStreamingInfo(StreamingInfo& info, const char* name)
{
    BeginTransfer(name, "StreamingInfo", &info, kNoTransferFlags);
    Transfer(info.offset, "offset");
    Transfer(info.size, "size");
    // Spells out the node shape TransferString gives a string. The first Align below marks
    // "Array", inside "path".
    BeginTransfer("path", "string", &info.path, kNoTransferFlags);
    int32_t size = 0;
    BeginArrayTransfer("Array", "Array", &size, kHideInEditorMask);
    char element = 0;
    Transfer(element, "data");
    EndArrayTransfer();
    Align();
    EndTransfer();
    EndTransfer();
}

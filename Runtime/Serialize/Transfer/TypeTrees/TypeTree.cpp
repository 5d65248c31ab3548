/*
 * Holds a type description as a flat array of nodes in pre-order, where the levels alone encode
 * the tree. A cursor is a tree pointer and an index, and finds children, siblings and parents by
 * scanning levels, so new nodes must be appended in pre-order. Names are offsets into either the
 * shared common strings or the tree's own buffer, told apart by kCommonStringBit. Reading picks
 * one of two stored forms by file version, and rejected data leaves just a default root.
 */
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"

#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "Runtime/Core/Containers/STLAllocator.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
constexpr const char* kInvalidHeaderMessage = "Fatal error while reading file. Header is invalid!";
constexpr uint32_t kMaxRecursiveChildren = 5000;
constexpr int32_t kMaxRecursiveDepth = 50;

// Both name offsets start at 0, the beginning of the tree's own buffer, so a new node has no name
// of its own until they are set.
TypeTreeNode MakeNode(uint8_t level)
{
    TypeTreeNode node;
    node.m_Version = 1;
    node.m_Level = level;
    node.m_IsArray = 0;
    node.m_TypeStrOffset = 0;
    node.m_NameStrOffset = 0;
    node.m_ByteSize = -1;
    node.m_Index = -1;
    node.m_MetaFlag = 0;
    return node;
}

/// Reads fixed-width values from a bounded byte range in the file's byte order.
class BoundedInput
{
public:
    // The cursor is held by reference: each successful read moves the caller's pointer, which is
    // how nested readers continue where the previous one stopped.
    BoundedInput(const uint8_t*& cursor, const uint8_t* end, bool swap) : m_Cursor(cursor), m_End(end), m_Swap(swap) {}

    size_t Remaining() const { return m_Cursor < m_End ? size_t(m_End - m_Cursor) : 0; }

    // On a short range it returns false and changes neither the value nor the cursor. The bytes go
    // through memcpy because the input need not be aligned for T. Swapping exchanges mirrored
    // bytes, so 00 00 01 02 becomes 02 01 00 00, and a single byte is left alone.
    template <typename T> bool Read(T& value)
    {
        if (Remaining() < sizeof(T))
            return false;
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, m_Cursor, sizeof(T));
        if (m_Swap)
            for (size_t i = 0; i < sizeof(T) / 2; ++i)
            {
                const uint8_t t = bytes[i];
                bytes[i] = bytes[sizeof(T) - 1 - i];
                bytes[sizeof(T) - 1 - i] = t;
            }
        std::memcpy(&value, bytes, sizeof(T));
        m_Cursor += sizeof(T);
        return true;
    }

    /// A NUL-terminated string inside the range; null when it runs past the end.
    const char* ReadCString()
    {
        // The result points into the input and is not copied, so it lives only as long as that
        // data.
        const size_t remaining = Remaining();
        const void* nul = remaining == 0 ? nullptr : std::memchr(m_Cursor, 0, remaining);
        if (nul == nullptr)
            return nullptr;
        const char* text = reinterpret_cast<const char*>(m_Cursor);
        m_Cursor = static_cast<const uint8_t*>(nul) + 1;
        return text;
    }

    const uint8_t*& Cursor() { return m_Cursor; }

private:
    const uint8_t*& m_Cursor;
    const uint8_t* m_End;
    bool m_Swap;
};

/// A stored name offset is usable when it starts a NUL-terminated text inside the buffer it selects.
bool IsValidNameOffset(int32_t offset, const char* buffer, uint32_t bufferSize)
{
    const uint32_t raw = uint32_t(offset);
    if ((raw & kCommonStringBit) != 0)
        return (raw & ~kCommonStringBit) < kTypeTreeCommonStringsSize;
    // The range test comes first so that the subtraction cannot wrap. In a 4-byte buffer holding
    // 'a', 'b', NUL, 'c', offset 1 is accepted, offset 3 has no terminator after it and offset 4
    // is outside.
    return raw < bufferSize && std::memchr(buffer + raw, 0, bufferSize - raw) != nullptr;
}
} // namespace

/// Keys are the names as they lie in the data being read, which outlives the read.
struct TypeTree::NameIndex
{
    using Entry = std::pair<const std::string_view, int32_t>;
    std::unordered_map<std::string_view, int32_t, std::hash<std::string_view>, std::equal_to<std::string_view>,
                       stl_allocator<Entry, kMemTypeTree>>
        offsets;
};

// --- cursor ---------------------------------------------------------------------------------------------

const TypeTreeNode& TypeTreeCursor::GetNode() const
{
    // There is no null check here, so the cursor must be valid; the navigation methods test m_Tree
    // before they call this.
    return m_Tree->NodeAt(m_Index);
}

TypeTreeCursor TypeTreeCursor::FirstChild() const
{
    if (m_Tree == nullptr)
        return {};
    // In pre-order a first child can only be the very next node, and only if it is one level
    // deeper.
    const int32_t next = m_Index + 1;
    if (next >= m_Tree->GetNodeCount() || m_Tree->NodeAt(next).m_Level != GetNode().m_Level + 1)
        return {};
    return TypeTreeCursor(m_Tree, next);
}

TypeTreeCursor TypeTreeCursor::NextSibling() const
{
    if (m_Tree == nullptr)
        return {};
    // Deeper nodes are descendants and are skipped; a shallower one ends the parent's subtree.
    // With levels 0 1 2 2 1, the sibling of node 1 is node 4, while node 3 has none because node 4
    // is shallower.
    const uint8_t level = GetNode().m_Level;
    for (int32_t i = m_Index + 1; i < m_Tree->GetNodeCount(); ++i)
    {
        const uint8_t other = m_Tree->NodeAt(i).m_Level;
        if (other == level)
            return TypeTreeCursor(m_Tree, i);
        if (other < level)
            return {};
    }
    return {};
}

TypeTreeCursor TypeTreeCursor::Parent() const
{
    if (m_Tree == nullptr)
        return {};
    const uint8_t level = GetNode().m_Level;
    if (level == 0)
        return {};
    // The nearest earlier node one level up is the parent, as any other node of that level before
    // it has already closed its subtree.
    for (int32_t i = m_Index - 1; i >= 0; --i)
        if (m_Tree->NodeAt(i).m_Level == level - 1)
            return TypeTreeCursor(m_Tree, i);
    return {};
}

TypeTreeCursor TypeTreeCursor::LastChild() const
{
    TypeTreeCursor child = FirstChild();
    if (!child.IsValid())
        return {};
    for (TypeTreeCursor next = child.NextSibling(); next.IsValid(); next = next.NextSibling())
        child = next;
    return child;
}

const char* TypeTreeCursor::Name() const
{
    return m_Tree == nullptr ? CommonString::kBufferEnd : m_Tree->ResolveName(GetNode().m_NameStrOffset);
}

const char* TypeTreeCursor::Type() const
{
    return m_Tree == nullptr ? CommonString::kBufferEnd : m_Tree->ResolveName(GetNode().m_TypeStrOffset);
}

int32_t TypeTreeCursor::GetByteOffset() const
{
    if (m_Tree == nullptr)
        return -1;
    const dynamic_array<int32_t>& offsets = m_Tree->GetByteOffsets();
    return size_t(m_Index) < offsets.size() ? offsets[size_t(m_Index)] : -1;
}

// --- tree -----------------------------------------------------------------------------------------------

TypeTree::TypeTree(MemoryLabel label) : m_Nodes(label), m_StringBuffer(label), m_ByteOffsets(label)
{
    // A tree starts with a root at level 0, so the root cursor has a node to refer to even before
    // anything is read or built.
    m_Nodes.push_back(MakeNode(0));
}

void TypeTree::Reset()
{
    const MemoryLabel label = m_Nodes.get_label();
    m_Nodes = dynamic_array<TypeTreeNode>(label);
    m_StringBuffer = dynamic_array<char>(label);
    m_ByteOffsets = dynamic_array<int32_t>(label);
    m_Nodes.push_back(MakeNode(0));
}

TypeTreeCursor TypeTree::AddChild(const TypeTreeCursor& parent)
{
    // The node goes to the end of the array, so it becomes a child of this parent only while the
    // parent's subtree is the last one. Finish one child's descendants before adding the next
    // child. Level 255 plus 1 wraps to 0 in a uint8_t, which is refused because 0 is the root's
    // level.
    const uint8_t level = uint8_t(NodeAt(parent.GetIndex()).m_Level + 1);
    if (level == 0 || !m_Nodes.push_back(MakeNode(level)))
    {
        ErrorString("Type tree: cannot add a field node");
        return {};
    }
    return TypeTreeCursor(this, GetNodeCount() - 1);
}

const char* TypeTree::ResolveName(int32_t offset) const
{
    const uint32_t raw = uint32_t(offset);
    if ((raw & kCommonStringBit) != 0)
    {
        const uint32_t common = raw & ~kCommonStringBit;
        return common < kTypeTreeCommonStringsSize ? TypeTreeCommonStrings + common : CommonString::kBufferEnd;
    }
    // Names of the own buffer are NUL-terminated when stored and checked when read.
    return raw < m_StringBuffer.size() ? m_StringBuffer.data() + raw : CommonString::kBufferEnd;
}

int32_t TypeTree::StoreName(const char* name, NameIndex* index)
{
    if (name == nullptr)
        name = CommonString::kBufferEnd;
    // Common strings are tried first, so they take no space in the tree's own buffer.
    if (const char* common = CommonStringSet::Find(name))
        return int32_t(uint32_t(common - TypeTreeCommonStrings) | kCommonStringBit);

    const size_t size = m_StringBuffer.size();
    if (index != nullptr)
    {
        auto found = index->offsets.find(std::string_view(name));
        if (found != index->offsets.end())
            return found->second;
    }
    else
    {
        // Without an index, the buffer is walked text by text. After "ab" at offset 0 the next
        // text starts at 3, its length plus the terminator. The cost grows with the buffer, which
        // is why the recursive reader passes an index.
        for (size_t at = 0; at < size;)
        {
            const char* existing = m_StringBuffer.data() + at;
            const size_t length = std::strlen(existing);
            if (std::strcmp(existing, name) == 0)
                return int32_t(at);
            at += length + 1;
        }
    }
    const size_t length = std::strlen(name);
    // Offsets are stored as int32_t, so the buffer may not grow beyond INT32_MAX bytes.
    if (size + length + 1 > size_t(INT32_MAX) || !m_StringBuffer.resize_uninitialized(size + length + 1))
    {
        ErrorString("Type tree: cannot store a field name");
        // This offset lies just past the common strings, so ResolveName rejects it and yields
        // CommonString::kBufferEnd instead of some unrelated name.
        return int32_t(uint32_t(kTypeTreeCommonStringsSize) | kCommonStringBit);
    }
    std::memcpy(m_StringBuffer.data() + size, name, length + 1);
    // The key views the caller's text, not the stored copy, because the buffer can move when it
    // grows and would leave the views dangling.
    if (index != nullptr)
        index->offsets.emplace(std::string_view(name, length), int32_t(size));
    return int32_t(size);
}

void TypeTree::SetTypeName(const TypeTreeCursor& cursor, const char* name)
{
    const int32_t offset = StoreName(name);
    NodeAt(cursor.GetIndex()).m_TypeStrOffset = offset;
}

void TypeTree::SetFieldName(const TypeTreeCursor& cursor, const char* name)
{
    const int32_t offset = StoreName(name);
    NodeAt(cursor.GetIndex()).m_NameStrOffset = offset;
}

void TypeTree::SetByteOffset(const TypeTreeCursor& cursor, int32_t offset)
{
    const size_t index = size_t(cursor.GetIndex());
    const size_t old = m_ByteOffsets.size();
    if (index >= old)
    {
        if (!m_ByteOffsets.resize_uninitialized(index + 1))
            return;
        // Nodes skipped over get -1, the value GetByteOffset also gives for indices beyond the
        // array. Setting index 5 in an array of 2 grows it to 6 and leaves 2 to 4 at -1.
        for (size_t i = old; i < index + 1; ++i)
            m_ByteOffsets[i] = -1;
    }
    m_ByteOffsets[index] = offset;
}

bool TypeTree::Equals(const TypeTreeCursor& a, const TypeTreeCursor& b)
{
    if (!a.IsValid() || !b.IsValid())
        return a.IsValid() == b.IsValid();
    const TypeTreeNode& na = a.GetNode();
    const TypeTreeNode& nb = b.GetNode();
    // Of the meta flags only the alignment bit counts. The node's index, its array flag and the
    // byte offsets are not compared, so trees differing only in those are equal.
    if (na.m_ByteSize != nb.m_ByteSize || na.m_Version != nb.m_Version ||
        (na.m_MetaFlag & kTypeTreeAlignBytesFlag) != (nb.m_MetaFlag & kTypeTreeAlignBytesFlag) ||
        !TypeTreeNamesEqual(a.Type(), b.Type()) || !TypeTreeNamesEqual(a.Name(), b.Name()))
        return false;
    TypeTreeCursor ca = a.FirstChild();
    TypeTreeCursor cb = b.FirstChild();
    while (ca.IsValid() && cb.IsValid())
    {
        if (!Equals(ca, cb))
            return false;
        ca = ca.NextSibling();
        cb = cb.NextSibling();
    }
    // Both child lists must end together; otherwise one node has extra children.
    return ca.IsValid() == cb.IsValid();
}

TypeTreeCursor TypeTree::FindNodeByPath(const TypeTreeCursor& cursor, const char* path)
{
    if (!cursor.IsValid() || path == nullptr)
        return {};
    const char* dot = std::strchr(path, '.');
    const size_t length = dot != nullptr ? size_t(dot - path) : std::strlen(path);
    for (TypeTreeCursor child = cursor.FirstChild(); child.IsValid(); child = child.NextSibling())
    {
        const char* name = child.Name();
        // Comparing lengths first keeps "a" in the path "a.b" from matching a child called "ab".
        // The first child with the right name decides the result: if the rest of the path is not
        // below it, later siblings of the same name are not tried.
        if (std::strlen(name) == length && std::memcmp(name, path, length) == 0)
            return dot != nullptr ? FindNodeByPath(child, dot + 1) : child;
    }
    return {};
}

// --- stored forms ---------------------------------------------------------------------------------------

bool TypeTree::Read(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, int32_t fileVersion, bool swap)
{
    tree.Reset();
    bool ok;
    // Version 11 uses the recursive form although 10 and 12 onwards use the blob.
    if (fileVersion == 10 || fileVersion >= 12)
        ok = tree.ReadBlob(cursor, end, swap);
    else
    {
        NameIndex names;
        ok = tree.ReadRecursiveNode(tree.Root(), cursor, end, fileVersion, swap, 0, names);
    }
    if (!ok)
        tree.Reset();
    return ok;
}

bool TypeTree::ReadBlob(const uint8_t*& cursor, const uint8_t* end, bool swap)
{
    const uint8_t* position = cursor;
    // Reading advances a local position; the caller's cursor moves only on success.
    BoundedInput in(position, end, swap);
    uint32_t nodeCount = 0;
    uint32_t stringSize = 0;
    if (!in.Read(nodeCount) || !in.Read(stringSize))
    {
        ErrorString("Type tree data runs past the end of the metadata");
        return false;
    }
    // Everything is checked against the bytes that remain before anything is allocated.
    const uint64_t needed = uint64_t(nodeCount) * sizeof(TypeTreeNode) + uint64_t(stringSize);
    // The sum is 64-bit, so large counts cannot wrap around and pass this test.
    if (needed > in.Remaining())
    {
        ErrorString(FormatString("Type tree of %u nodes and %u string bytes runs past the end of the metadata",
                                 nodeCount, stringSize));
        return false;
    }
    if (nodeCount == 0)
    {
        ErrorString("Type tree without a root node");
        return false;
    }

    // The strings follow the node array, and their address is needed early to check names inside
    // the loop. This requires sizeof(TypeTreeNode) to equal the bytes read per node.
    const char* strings = reinterpret_cast<const char*>(position + size_t(nodeCount) * sizeof(TypeTreeNode));
    dynamic_array<TypeTreeNode> nodes(m_Nodes.get_label());
    if (!nodes.resize_uninitialized(nodeCount))
        return false;
    for (uint32_t i = 0; i < nodeCount; ++i)
    {
        TypeTreeNode& node = nodes[i];
        // The results are ignored because the size check above already covers every node.
        in.Read(node.m_Version);
        in.Read(node.m_Level);
        in.Read(node.m_IsArray);
        in.Read(node.m_TypeStrOffset);
        in.Read(node.m_NameStrOffset);
        in.Read(node.m_ByteSize);
        in.Read(node.m_Index);
        in.Read(node.m_MetaFlag);

        // Levels must describe one tree in pre-order, or the cursors would not find its structure.
        const bool levelOk = i == 0 ? node.m_Level == 0 : node.m_Level >= 1 && node.m_Level <= nodes[i - 1].m_Level + 1;
        // A node may go at most one level deeper than the one before it, and only the first may
        // have level 0. Levels 0 1 3 fail at node 2, and 0 1 0 fail there too, as a second root.
        if (!levelOk)
        {
            ErrorString(FormatString("Type tree node %u has the invalid level %u", i, unsigned(node.m_Level)));
            return false;
        }
        if (!IsValidNameOffset(node.m_TypeStrOffset, strings, stringSize) ||
            !IsValidNameOffset(node.m_NameStrOffset, strings, stringSize))
        {
            ErrorString(FormatString("Type tree node %u has a name offset outside its string table", i));
            return false;
        }
    }

    dynamic_array<char> buffer(m_StringBuffer.get_label());
    if (!buffer.resize_uninitialized(stringSize))
        return false;
    if (stringSize != 0)
        std::memcpy(buffer.data(), strings, stringSize);
    // The members are replaced only after every check and allocation has succeeded. Byte offsets
    // are dropped because they were indexed by the old nodes.
    m_Nodes = static_cast<dynamic_array<TypeTreeNode>&&>(nodes);
    m_StringBuffer = static_cast<dynamic_array<char>&&>(buffer);
    m_ByteOffsets.clear();
    // The node loop has brought position to the start of the strings, so only their size is left
    // to add.
    cursor = position + stringSize;
    return true;
}

bool TypeTree::ReadRecursiveNode(const TypeTreeCursor& node, const uint8_t*& cursor, const uint8_t* end,
                                 int32_t fileVersion, bool swap, int32_t depth, NameIndex& names)
{
    // The root is depth 0, so at most 50 levels are accepted, which bounds the recursion and keeps
    // levels well within a uint8_t.
    if (depth >= kMaxRecursiveDepth)
    {
        ErrorString(kInvalidHeaderMessage);
        return false;
    }
    BoundedInput in(cursor, end, swap);
    const char* typeName = in.ReadCString();
    const char* fieldName = typeName != nullptr ? in.ReadCString() : nullptr;
    if (fieldName == nullptr)
    {
        ErrorString("Type tree name runs past the end of the metadata");
        return false;
    }
    // Older files store the sized integer names under their plain spellings' equivalents.
    if (std::strcmp(typeName, "SInt32") == 0)
        typeName = CommonString::kInt;
    else if (std::strcmp(typeName, "UInt32") == 0)
        typeName = CommonString::kUnsignedInt;

    int32_t byteSize = 0;
    int32_t index = -1;
    int32_t isArray = 0;
    int32_t version = 0;
    uint32_t metaFlags = 0;
    uint32_t childCount = 0;
    uint32_t skipped = 0;
    // The layout depends on the version. Version 2 has an extra word after the byte size, which is
    // read and dropped: seven words in all. Version 3 has neither index nor meta flags, which keep
    // -1 and 0: four words. Other versions have six. After the first failed read, the rest are
    // skipped.
    bool ok = in.Read(byteSize);
    if (fileVersion == 2)
        ok = ok && in.Read(skipped);
    if (fileVersion != 3)
        ok = ok && in.Read(index);
    ok = ok && in.Read(isArray) && in.Read(version);
    if (fileVersion != 3)
        ok = ok && in.Read(metaFlags);
    ok = ok && in.Read(childCount);
    if (!ok)
    {
        ErrorString("Type tree data runs past the end of the metadata");
        return false;
    }
    // The limit applies to the direct children of one node, not to the whole tree.
    if (childCount > kMaxRecursiveChildren)
    {
        ErrorString(kInvalidHeaderMessage);
        return false;
    }

    const int32_t typeOffset = StoreName(typeName, &names);
    const int32_t nameOffset = StoreName(fieldName, &names);
    // This reference must not be used once children are added, since AddChild can reallocate the
    // node array.
    TypeTreeNode& stored = NodeAt(node.GetIndex());
    stored.m_TypeStrOffset = typeOffset;
    stored.m_NameStrOffset = nameOffset;
    stored.m_ByteSize = byteSize;
    stored.m_Index = index;
    stored.m_IsArray = uint8_t(isArray & 0xFF);
    stored.m_Version = int16_t(version);
    stored.m_MetaFlag = metaFlags;

    // Each child is read with its whole subtree before the next is added, which gives the
    // pre-order the cursors need. All calls share one input cursor, so a failure at any depth
    // leaves it partway through the data.
    for (uint32_t i = 0; i < childCount; ++i)
    {
        const TypeTreeCursor child = AddChild(node);
        if (!child.IsValid() || !ReadRecursiveNode(child, cursor, end, fileVersion, swap, depth + 1, names))
            return false;
    }
    return true;
}

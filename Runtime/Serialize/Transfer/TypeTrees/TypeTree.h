// TypeTree: the serialized layout of one class as a flat pre-order array of field nodes, with the cursor that
// walks it, its comparison and the reading of the two forms serialized files store it in.
#pragma once

#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeCommonStrings.h"

/// One field of a layout; 24 bytes, the same in memory and in files.
struct TypeTreeNode
{
    /// The field's transfer version (1 by default).
    int16_t m_Version;
    /// Depth: the root is 0, children of a node at level L have level L + 1.
    uint8_t m_Level;
    /// 1 for an array node, whose first child is "size" and second "data".
    uint8_t m_IsArray;
    /// Bit 31 set: offset into TypeTreeCommonStrings; clear: offset into the tree's string buffer.
    int32_t m_TypeStrOffset;
    int32_t m_NameStrOffset;
    /// Fixed size of the field's data; -1 when variable.
    int32_t m_ByteSize;
    /// Running number in transfer order; -1 when excluded.
    int32_t m_Index;
    /// The field's meta flags plus 0x4000 (align after) and 0x8000 (a descendant aligns).
    uint32_t m_MetaFlag;
};
static_assert(sizeof(TypeTreeNode) == 24, "type tree nodes are stored as 24 bytes");

/// Meta-flag bits the type tree itself sets.
enum TypeTreeMetaFlags : uint32_t
{
    kTypeTreeAlignBytesFlag = 0x4000,
    kTypeTreeAnyChildAlignsFlag = 0x8000,
};

class TypeTree;

/// A (tree, node index) pair. Navigation uses node levels only. A cursor without a tree is invalid.
class TypeTreeCursor
{
public:
    TypeTreeCursor() = default;
    TypeTreeCursor(const TypeTree* tree, int32_t index) : m_Tree(tree), m_Index(index) {}

    bool IsValid() const { return m_Tree != nullptr; }
    const TypeTree* GetTree() const { return m_Tree; }
    int32_t GetIndex() const { return m_Index; }

    const TypeTreeNode& GetNode() const;
    /// The next node when it is one level deeper; else invalid.
    TypeTreeCursor FirstChild() const;
    /// The next node of the same level, skipping deeper ones; invalid at a shallower node or the end.
    TypeTreeCursor NextSibling() const;
    /// The nearest earlier node one level up; invalid at the root.
    TypeTreeCursor Parent() const;
    /// The last of this node's children; invalid without children.
    TypeTreeCursor LastChild() const;
    const char* Name() const;
    const char* Type() const;
    /// The node's byte offset inside the object, -1 when none was recorded.
    int32_t GetByteOffset() const;

    int32_t ByteSize() const { return GetNode().m_ByteSize; }
    uint32_t MetaFlags() const { return GetNode().m_MetaFlag; }
    bool IsArray() const { return GetNode().m_IsArray != 0; }
    int16_t Version() const { return GetNode().m_Version; }

    bool operator==(const TypeTreeCursor& other) const { return m_Tree == other.m_Tree && m_Index == other.m_Index; }

private:
    const TypeTree* m_Tree = nullptr;
    int32_t m_Index = 0;
};

class TypeTree
{
public:
    /// One root node {version 1, level 0, byte size -1, index -1}, no names, no offsets.
    explicit TypeTree(MemoryLabel label = kMemTypeTree);

    /// Replaces everything by a fresh single root.
    void Reset();

    TypeTreeCursor Root() const { return TypeTreeCursor(this, 0); }
    /// Appends a child of `parent` at the end of the node array (children are always added to the node being
    /// built, so pre-order holds). Invalid when the array cannot grow.
    TypeTreeCursor AddChild(const TypeTreeCursor& parent);
    /// Stores a name: a common name by its buffer offset, else the first identical string of the tree's own
    /// buffer, else a new one appended.
    void SetTypeName(const TypeTreeCursor& cursor, const char* name);
    void SetFieldName(const TypeTreeCursor& cursor, const char* name);
    /// Grows the offsets array to the node (new entries -1) and stores the offset.
    void SetByteOffset(const TypeTreeCursor& cursor, int32_t offset);

    /// Same byte size, version, names and 0x4000 bit, and the children pairwise equal, both lists ending
    /// together. Is-array, index and the other meta flags are not compared.
    static bool Equals(const TypeTreeCursor& a, const TypeTreeCursor& b);
    /// The node at a "."-separated path of field names below `cursor`; invalid when a component is missing.
    static TypeTreeCursor FindNodeByPath(const TypeTreeCursor& cursor, const char* path);

    /// Reads a stored tree at `cursor` (advanced past it): the blob form for file version 10 and 12 and above,
    /// the recursive form for 9 and below and for 11. False on malformed data; the tree is then a single root.
    static bool Read(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, int32_t fileVersion, bool swap);

    /// Resolves a stored name offset; "" for an offset that names nothing.
    const char* ResolveName(int32_t offset) const;

    TypeTreeNode& NodeAt(int32_t index) { return m_Nodes[size_t(index)]; }
    const TypeTreeNode& NodeAt(int32_t index) const { return m_Nodes[size_t(index)]; }
    const dynamic_array<TypeTreeNode>& GetNodes() const { return m_Nodes; }
    const dynamic_array<char>& GetStringBuffer() const { return m_StringBuffer; }
    const dynamic_array<int32_t>& GetByteOffsets() const { return m_ByteOffsets; }
    int32_t GetNodeCount() const { return int32_t(m_Nodes.size()); }

private:
    /// The own names stored so far by a read, so that each name is found without scanning the buffer.
    struct NameIndex;

    /// Stores a name (see SetTypeName); `index`, when given, finds and records the own names.
    int32_t StoreName(const char* name, NameIndex* index = nullptr);
    bool ReadBlob(const uint8_t*& cursor, const uint8_t* end, bool swap);
    bool ReadRecursiveNode(const TypeTreeCursor& node, const uint8_t*& cursor, const uint8_t* end,
                           int32_t fileVersion, bool swap, int32_t depth, NameIndex& names);

    dynamic_array<TypeTreeNode> m_Nodes;
    dynamic_array<char> m_StringBuffer;
    dynamic_array<int32_t> m_ByteOffsets;
};

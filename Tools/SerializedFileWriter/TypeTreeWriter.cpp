// TypeTreeWriter: the blob and recursive stored forms of a TypeTree.
#include "Tools/SerializedFileWriter/TypeTreeWriter.h"

#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Tools/SerializedFileWriter/EndianOutput.h"

namespace
{
// Blob form: both counts, then the node records in the tree's order, then the raw string buffer.
// The counts lead because nothing later marks where the nodes end and the strings begin.
void WriteBlob(const TypeTree& tree, EndianOutput& out)
{
    const dynamic_array<char>& strings = tree.GetStringBuffer();
    out.Put(uint32_t(tree.GetNodeCount()));
    out.Put(uint32_t(strings.size()));
    for (const TypeTreeNode& node : tree.GetNodes())
    {
        out.Put(node.m_Version);
        out.Put(node.m_Level);
        out.Put(node.m_IsArray);
        // Names are stored as offsets and written as they stand, so the string buffer below has to
        // follow whole and in its existing order.
        out.Put(node.m_TypeStrOffset);
        out.Put(node.m_NameStrOffset);
        out.Put(node.m_ByteSize);
        out.Put(node.m_Index);
        out.Put(node.m_MetaFlag);
    }
    out.PutBytes(strings.data(), strings.size());
}

// Writes a node before its children, depth first. The child count is the only sign of nesting, so
// it must match the number of subtrees that follow.
void WriteRecursive(const TypeTreeCursor& node, int32_t fileVersion, EndianOutput& out)
{
    const TypeTreeNode& data = node.GetNode();
    out.PutString(node.Type());
    out.PutString(node.Name());
    out.Put(data.m_ByteSize);
    // Version 2 has an extra word here, written as zero. Version 3 leaves out both the index and
    // the meta flag.
    if (fileVersion == 2)
        out.Put(int32_t(0));
    if (fileVersion != 3)
        out.Put(data.m_Index);
    out.Put(int32_t(data.m_IsArray));
    out.Put(int32_t(data.m_Version));
    if (fileVersion != 3)
        out.Put(data.m_MetaFlag);
    // Children are reached by sibling steps, so one walk counts them before a second writes them.
    uint32_t childCount = 0;
    for (TypeTreeCursor child = node.FirstChild(); child.IsValid(); child = child.NextSibling())
        ++childCount;
    out.Put(childCount);
    for (TypeTreeCursor child = node.FirstChild(); child.IsValid(); child = child.NextSibling())
        WriteRecursive(child, fileVersion, out);
}
} // namespace

void WriteTypeTree(const TypeTree& tree, int32_t fileVersion, EndianOutput& out)
{
    // Version 11 falls between the two conditions and takes the recursive form.
    if (fileVersion == 10 || fileVersion >= 12)
        WriteBlob(tree, out);
    else
        WriteRecursive(tree.Root(), fileVersion, out);
}

// ObjectByteSwapper: the type-tree walk that byte-swaps stored object data in place.
#include "Tools/SerializedFileWriter/ObjectByteSwapper.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"

namespace
{
// Recurses over the type tree and the object's bytes together, with one SwapState carrying the
// read position through each SwapNode call. Leaves consume their byte size, arrays a count and
// that many elements, and other nodes their children in order; alignment padding follows a node's
// content. A false result stops the walk and leaves the bytes before that point already swapped.
struct SwapState
{
    uint8_t* bytes;
    uint64_t size;
    uint64_t base;
    uint64_t position = 0;
};

// Rounds the absolute position, not the local one: base 20 and position 6 give 26, rounded up to
// 28, so position becomes 8.
bool AlignState(SwapState& state)
{
    const uint64_t absolute = state.base + state.position;
    state.position += ((absolute + 3) & ~uint64_t(3)) - absolute;
    return state.position <= state.size;
}

bool SwapNode(const TypeTreeCursor& node, SwapState& state)
{
    if (node.IsArray())
    {
        const TypeTreeCursor sizeNode = node.FirstChild();
        const TypeTreeCursor element = sizeNode.IsValid() ? sizeNode.NextSibling() : TypeTreeCursor();
        if (!element.IsValid() || state.position + 4 > state.size)
            return false;
        int32_t count = 0;
        // The count must be read before its bytes are reversed, since the loop below needs its
        // native value.
        std::memcpy(&count, state.bytes + state.position, 4);
        std::reverse(state.bytes + state.position, state.bytes + state.position + 4);
        state.position += 4;
        if (count < 0)
            return false;
        for (int32_t i = 0; i < count; ++i)
            if (!SwapNode(element, state))
                return false;
    }
    else if (!node.FirstChild().IsValid())
    {
        const int32_t byteSize = node.ByteSize();
        if (byteSize < 0 || state.position + uint64_t(byteSize) > state.size)
            return false;
        // A packed colour's word keeps its byte order (red first) in either byte order.
        const bool packedColor = std::strcmp(node.Name(), "rgba") == 0 && node.Parent().IsValid() &&
                                 std::strcmp(node.Parent().Type(), "ColorRGBA") == 0;
        if ((byteSize == 2 || byteSize == 4 || byteSize == 8) && !packedColor)
            std::reverse(state.bytes + state.position, state.bytes + state.position + byteSize);
        state.position += uint64_t(byteSize);
    }
    else
    {
        for (TypeTreeCursor child = node.FirstChild(); child.IsValid(); child = child.NextSibling())
            if (!SwapNode(child, state))
                return false;
    }
    if ((node.MetaFlags() & kTypeTreeAlignBytesFlag) != 0)
        return AlignState(state);
    return true;
}
} // namespace

bool SwapObjectBytesToBigEndian(const TypeTree& tree, uint8_t* bytes, uint64_t size, uint64_t basePosition)
{
    SwapState state{bytes, size, basePosition};
    // Leftover bytes also count as a mismatch between data and tree.
    return SwapNode(tree.Root(), state) && state.position == size;
}

/*
 * Finds the stored bytes of each requested field by name and adds up the sizes of the stored
 * siblings before it. BeginTransfer pushes a found field on a stack and EndTransfer pops it, so
 * nested lookups search under the field on top. An open array has a second entry that picks the
 * next element and is tied to its field by stack depth. Counts read from the data are checked
 * against the bytes left, and a bad one fails the cursor, after which value reads give zero. Init
 * has to precede the reading of an object, because the stacks, skip shapes and element total
 * belong to one object.
 */
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"

#include <cinttypes>
#include <string>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
constexpr size_t kInitialStackSize = 64;
// The largest int32_t, so the test `k >= cachedElementIndex` fails for a smaller k until a real
// element position has been cached.
constexpr int32_t kNoCachedElement = 2147483647;

/// A node whose bytes cannot be located by its byte size alone.
bool HasVariableLayout(const TypeTreeCursor& node)
{
    // Padding depends on the absolute position, so with an alignment flag even a known byte size
    // does not tell where the next node starts.
    return node.ByteSize() < 0 || (node.MetaFlags() & (kAlignBytesFlag | kAnyChildUsesAlignBytesFlag)) != 0;
}

bool InNameSet(const RenamedFieldRegistry::NameSet* names, const char* name)
{
    return names != nullptr && names->find(name) != names->end();
}
} // namespace

TolerantBinaryReader::TolerantBinaryReader(TransferInstructionFlags flags, MemoryLabel label)
    : TransferBase(flags, label), m_Fields(kMemSerialization), m_Arrays(kMemSerialization),
      m_SkipShapes(kMemSerialization)
{
    m_Fields.reserve(kInitialStackSize);
    m_Arrays.reserve(kInitialStackSize);
}

void TolerantBinaryReader::Init(const TypeTreeCursor& storedRoot, uint64_t start, uint64_t size,
                                TransferInstructionFlags flags, MemoryLabel label)
{
    m_OldBaseType = storedRoot;
    m_Start = start;
    m_Size = size;
    m_Flags = flags;
    m_MemLabel = label;
    m_Fields.clear();
    m_Arrays.clear();
    // Shapes are indexed by node index within one tree; entries kept from a previous tree would
    // give wrong advances.
    m_SkipShapes.clear();
    m_ReadElements = 0;
    m_DidReadLastProperty = false;
}

bool TolerantBinaryReader::SeekTo(uint64_t position)
{
    if (m_Cache.HasFailed() || m_Cache.GetSource() == nullptr)
        return false;
    m_Cache.Seek(position);
    return !m_Cache.HasFailed();
}

void TolerantBinaryReader::PushField(const TypeTreeCursor& node, const char* expectedType, uint64_t position)
{
    FieldEntry entry;
    entry.node = node;
    entry.expectedType = expectedType;
    entry.position = position;
    entry.version = 1;
    // The first child starts at the same position as its parent, so the walk begins there with no
    // offset.
    entry.walkPosition = position;
    entry.walkCursor = node.FirstChild();
    m_Fields.push_back(entry);
}

bool TolerantBinaryReader::NameMatches(const TypeTreeCursor& child, const char* name,
                                       const RenamedFieldRegistry::NameSet* ownNames,
                                       const RenamedFieldRegistry::NameSet* globalNames) const
{
    const char* stored = child.Name();
    // The rename sets are keyed by the name the class uses now, so it is the stored name that is
    // looked up in them.
    return TypeTreeNamesEqual(stored, name) || InNameSet(ownNames, stored) || InNameSet(globalNames, stored);
}

int TolerantBinaryReader::BeginTransfer(const char* name, const char* typeName, ConversionFunction* converter,
                                        bool allowAnyType)
{
    if (converter != nullptr)
        *converter = nullptr;
    // Cleared before the search, so that it stays false when the field turns out to be absent.
    m_DidReadLastProperty = false;
    const bool swap = (m_Flags & kSwapEndianess) != 0;

    // With nothing open, the request is for the root. A differing name is logged but the read goes
    // on, and the type name is not compared.
    if (m_Fields.empty())
    {
        if (!m_OldBaseType.IsValid())
            return kFieldAbsent;
        if (!TypeTreeNamesEqual(m_OldBaseType.Name(), name))
            LogMessageAt("name != m_OldBaseType.Name ()", __LINE__, kLogModeAssert);
        PushField(m_OldBaseType, typeName, m_Start);
        return kFieldDescend;
    }

    // Copies: pushing below may move the stack.
    const FieldEntry parent = m_Fields.back();
    TypeTreeCursor found;
    uint64_t position = 0;

    // Fields asked for in stored order are found where the last search stopped.
    uint64_t walk = parent.walkPosition;
    // This pass compares current names alone and starts at the last found node itself, not after
    // it. Repeated requests for "data" in an array therefore hit at once.
    for (TypeTreeCursor child = parent.walkCursor; child.IsValid(); child = child.NextSibling())
    {
        if (TypeTreeNamesEqual(child.Name(), name))
        {
            found = child;
            position = walk;
            break;
        }
        walk = SkipNode(child, walk, swap);
    }

    if (!found.IsValid())
    {
        const RenamedFieldRegistry::NameSet* ownNames =
            RenamedFieldRegistry::FindOldNames(m_OwnRenames, parent.expectedType, name);
        const RenamedFieldRegistry::NameSet* globalNames =
            RenamedFieldRegistry::FindOldNames(&GetRenamedFieldRegistry(), parent.expectedType, name);
        // The second pass starts over from the first child, for fields asked for out of stored
        // order and for renamed ones. With 4-byte fields a and b stored at 100 and 104, asking for
        // b and then a misses from b onward, then finds a at 100.
        walk = parent.position;
        for (TypeTreeCursor child = parent.node.FirstChild(); child.IsValid(); child = child.NextSibling())
        {
            if (NameMatches(child, name, ownNames, globalNames))
            {
                found = child;
                position = walk;
                break;
            }
            walk = SkipNode(child, walk, swap);
        }
        if (!found.IsValid())
            return kFieldAbsent;
    }

    // Saved before the element offset is added, so the walk position of an array stays at the
    // start of its element run. An absent field returns earlier and leaves the walk where it was.
    m_Fields.back().walkCursor = found;
    m_Fields.back().walkPosition = position;

    // An element of an open array: locate element k of the run that starts at `position`.
    if (parent.node.IsArray() && !(found == parent.node.FirstChild()) && !m_Arrays.empty() &&
        m_Arrays.back().fieldDepth == m_Fields.size())
    {
        ArrayEntry& array = m_Arrays.back();
        const int32_t k = array.elementCounter;
        if (HasVariableLayout(found))
        {
            uint64_t at = position;
            int32_t index = 0;
            // Resumes from the cached element when it lies at or before k. With element 2 cached
            // at 120, element 3 needs one skip from 120; a request for element 1 walks from the
            // start of the run.
            if (k >= array.cachedElementIndex)
            {
                at = uint64_t(array.cachedElementPosition);
                index = array.cachedElementIndex;
            }
            if (index < k)
                at = SkipElements(found, at, int64_t(k) - index, swap);
            array.cachedElementIndex = k;
            array.cachedElementPosition = int64_t(at);
            position = at;
        }
        else
            position += uint64_t(k) * uint64_t(found.ByteSize());
        // Looking an element up is what advances the array, so a caller gets successive elements
        // by asking for the same name in a loop.
        ++m_Arrays.back().elementCounter;
    }

    // Pushed before the types are compared, so a field of another type is open too and needs
    // EndTransfer even when no converter exists.
    PushField(found, typeName, position);

    if (allowAnyType || TypeTreeNamesEqual(found.Type(), typeName))
        return HasVariableLayout(found) ? kFieldDescend : kFieldDirect;
    if (converter != nullptr)
        *converter = FindTypeConverter(found.Type(), typeName);
    return kFieldConverted;
}

void TolerantBinaryReader::EndTransfer()
{
    // An absent field pushed nothing, so calling this after kFieldAbsent would pop the parent
    // instead.
    m_Fields.pop_back();
    m_DidReadLastProperty = true;
}

uint64_t TolerantBinaryReader::RemainingAt(uint64_t position) const
{
    const uint64_t end = m_Start + m_Size;
    // Compared before subtracting, since a position past the end would wrap to a huge remainder.
    return position < end ? end - position : 0;
}

void TolerantBinaryReader::FailRead(const std::string& message)
{
    // The first failure is the one logged; later ones follow from it.
    if (m_Cache.HasFailed())
        return;
    ErrorString(message);
    // Fail the cursor so that everything read after this returns zero bytes.
    m_Cache.CheckBounds(m_Cache.GetPosition(), std::numeric_limits<uint64_t>::max());
}

bool TolerantBinaryReader::CheckStoredCount(int64_t count, const TypeTreeCursor& element, uint64_t position)
{
    const uint64_t remaining = RemainingAt(position);
    // Elements of variable or zero size are taken as one byte, the loosest bound. With 100 bytes
    // left and 12-byte elements, 8 pass and 9 fail. Dividing the remainder avoids a product of
    // count and size that could overflow.
    const uint64_t elementSize = element.IsValid() && element.ByteSize() > 0 ? uint64_t(element.ByteSize()) : 1;
    if (count >= 0 && uint64_t(count) <= remaining / elementSize)
        return true;
    FailRead(FormatString("Serialized array size %" PRId64 " does not fit in the %" PRIu64
                          " bytes that remain at position %" PRIu64 ".",
                          count, remaining, position));
    return false;
}

bool TolerantBinaryReader::CountReadElements(int64_t count)
{
    // Every stored element takes at least one byte, so the object's arrays cannot hold more elements in all
    // than it has bytes. A layout whose elements take none (or overlap) would otherwise let each of many
    // nested arrays claim every remaining byte, and the reads and allocations grow with their product.
    m_ReadElements += uint64_t(count);
    if (m_ReadElements <= m_Size)
        return true;
    FailRead(FormatString("Serialized arrays of the object claim %" PRIu64 " elements in all, more than its %" PRIu64
                          " bytes hold: its stored layout has elements that take no bytes.",
                          m_ReadElements, m_Size));
    return false;
}

bool TolerantBinaryReader::BeginArrayTransfer(const char* name, const char* typeName, int32_t& size)
{
    // No converter is requested, so a differing stored type is not refused: the node is still
    // opened and read as an array.
    if (BeginTransfer(name, typeName, nullptr, false) == kFieldAbsent)
        return false;

    ConversionFunction converter = nullptr;
    const int result = BeginTransfer("size", "int", &converter, false);
    if (result != kFieldAbsent)
    {
        // A count stored with another type goes through its converter. When there is none, `size`
        // keeps the caller's value, which is then checked like a stored one.
        if (result > 0)
            ReadValueAt(GetCurrentPosition(), size);
        else if (converter != nullptr)
            converter(&size, *this);
        EndTransfer();
    }

    const FieldEntry& array = m_Fields.back();
    const TypeTreeCursor sizeNode = array.node.FirstChild();
    const TypeTreeCursor element = sizeNode.IsValid() ? sizeNode.NextSibling() : TypeTreeCursor();
    // The elements start after the 4-byte count. The order of the two checks matters, because a
    // negative count must be rejected before it is added to the unsigned total.
    if (!CheckStoredCount(size, element, array.position + 4) || !CountReadElements(size))
    {
        size = 0;
        // The array field is closed here, so after a false return the caller must not call
        // EndArrayTransfer.
        EndTransfer();
        return false;
    }

    ArrayEntry entry;
    entry.elementCounter = 0;
    entry.cachedElementPosition = -1;
    entry.cachedElementIndex = kNoCachedElement;
    // The array's own field is on top now, so this depth matches when its direct children are
    // looked up, and not while an element is open.
    entry.fieldDepth = m_Fields.size();
    m_Arrays.push_back(entry);
    return true;
}

void TolerantBinaryReader::EndArrayTransfer()
{
    // Element fields must be closed by now, since the call below pops whatever field is on top.
    m_Arrays.pop_back();
    EndTransfer();
}

void TolerantBinaryReader::SetElementCounter(int32_t counter)
{
    // Without the depth test, a call made while no array is on top would move the counter of an
    // enclosing one.
    if (!m_Arrays.empty() && m_Arrays.back().fieldDepth == m_Fields.size())
        m_Arrays.back().elementCounter = counter;
}

void TolerantBinaryReader::SetVersion(int32_t version)
{
    if (!m_Fields.empty())
        m_Fields.back().version = version;
}

bool TolerantBinaryReader::IsCurrentVersion() const
{
    // The stored version is compared with the one set by SetVersion, which is 1 until then. With
    // no open field the data counts as current.
    return m_Fields.empty() || m_Fields.back().node.Version() == m_Fields.back().version;
}

bool TolerantBinaryReader::IsVersion(int32_t version) const
{
    return m_Fields.empty() ? version == 1 : m_Fields.back().node.Version() == version;
}

bool TolerantBinaryReader::IsVersionAtMost(int32_t version) const
{
    return m_Fields.empty() ? 1 <= version : m_Fields.back().node.Version() <= version;
}

TolerantBinaryReader::SkipShape* TolerantBinaryReader::ShapeOf(const TypeTreeCursor& node)
{
    const TypeTree* tree = m_OldBaseType.GetTree();
    // Node indices have meaning within their own tree, so a node of another tree gets no entry and
    // is skipped without caching.
    if (tree == nullptr || node.GetTree() != tree)
        return nullptr;
    if (m_SkipShapes.empty())
    {
        if (!m_SkipShapes.resize_uninitialized(size_t(tree->GetNodeCount())))
            return nullptr;
        for (SkipShape& shape : m_SkipShapes)
            shape = SkipShape{-1, {-1, -1, -1, -1}};
    }
    const size_t index = size_t(node.GetIndex());
    return index < m_SkipShapes.size() ? &m_SkipShapes[index] : nullptr;
}

bool TolerantBinaryReader::IsArrayFree(const TypeTreeCursor& node)
{
    SkipShape* shape = ShapeOf(node);
    if (shape != nullptr && shape->arrayFree >= 0)
        return shape->arrayFree == 1;
    // A fixed-size node is skipped by its size, whatever its children say.
    bool free = !HasVariableLayout(node) || (node.ByteSize() >= 0 && (node.MetaFlags() & kAnyChildUsesAlignBytesFlag) == 0);
    if (!free && !node.IsArray())
    {
        free = true;
        // Stops at the first child that holds an array, as one is enough to make the advance
        // depend on the data.
        for (TypeTreeCursor child = node.FirstChild(); child.IsValid() && free; child = child.NextSibling())
            free = IsArrayFree(child);
    }
    if (shape != nullptr)
        shape->arrayFree = free ? 1 : 0;
    return free;
}

uint64_t TolerantBinaryReader::SkipNode(const TypeTreeCursor& node, uint64_t position, bool swap)
{
    if (!node.IsValid())
        return position;
    if (node.ByteSize() >= 0 && (node.MetaFlags() & (kAnyChildUsesAlignBytesFlag | kAlignBytesFlag)) == 0)
        return position + uint64_t(node.ByteSize());
    SkipShape* shape = ShapeOf(node);
    if (shape == nullptr || !IsArrayFree(node))
        return SkipStructure(node, position, swap);
    // Without arrays nothing is read: the advance depends only on the position's alignment.
    const size_t phase = size_t(position & 3);
    // Learnt on the first skip from this alignment. An aligned 5-byte node at 10 ends at 15 and
    // pads to 16, so advance[2] becomes 6; at 22 the same entry gives 28.
    if (shape->advance[phase] < 0)
        shape->advance[phase] = int64_t(SkipStructure(node, position, swap) - position);
    return position + uint64_t(shape->advance[phase]);
}

uint64_t TolerantBinaryReader::SkipElements(const TypeTreeCursor& element, uint64_t position, int64_t count, bool swap)
{
    if (!HasVariableLayout(element))
        return position + uint64_t(count) * uint64_t(element.ByteSize());
    if (ShapeOf(element) == nullptr || !IsArrayFree(element))
    {
        // Every element holds an array count, so each one consumes bytes and a run past the data fails the
        // cursor.
        for (int64_t i = 0; i < count && !m_Cache.HasFailed(); ++i)
            position = SkipNode(element, position, swap);
        return position;
    }
    // Elements without arrays advance by amounts that repeat with the position's alignment: within at most
    // four elements the alignment repeats, and the rest of the run is whole periods plus a short tail.
    int64_t seenAt[4] = {-1, -1, -1, -1};
    uint64_t seenPosition[4] = {0, 0, 0, 0};
    for (int64_t i = 0; i < count; ++i)
    {
        const size_t phase = size_t(position & 3);
        if (seenAt[phase] >= 0)
        {
            // Take ten aligned 5-byte elements from 102. The first ends at 108 and the second at
            // 116, where alignment 0 repeats: the period is 1 element and 8 bytes, and the 8
            // elements left end at 180.
            const int64_t period = i - seenAt[phase];
            const uint64_t bytes = position - seenPosition[phase];
            const uint64_t periods = uint64_t((count - i) / period);
            const uint64_t remaining = RemainingAt(position);
            if (bytes != 0 && (periods > remaining || bytes > remaining / periods))
            {
                // The run ends past the object's data: fail as an oversized count does.
                FailRead(FormatString("Serialized array of %" PRId64 " elements runs past the %" PRIu64
                                      " bytes that remain at position %" PRIu64 ".",
                                      count, remaining, position));
                return m_Start + m_Size;
            }
            position += periods * bytes;
            for (i += int64_t(periods) * period; i < count; ++i)
                position = SkipNode(element, position, swap);
            return position;
        }
        seenAt[phase] = i;
        seenPosition[phase] = position;
        position = SkipNode(element, position, swap);
    }
    return position;
}

uint64_t TolerantBinaryReader::SkipStructure(const TypeTreeCursor& node, uint64_t position, bool swap)
{
    // The node's own padding is left to the end of the method, so fixed-size nodes with the
    // alignment flag take this branch too.
    if (node.ByteSize() >= 0 && (node.MetaFlags() & kAnyChildUsesAlignBytesFlag) == 0)
        position += uint64_t(node.ByteSize());
    else if (node.IsArray())
    {
        int32_t count = 0;
        // Reading the count moves the cursor, so values are read by absolute position afterwards.
        // On a failed cursor the count is zero and the array is skipped as empty.
        ReadRawAt(position, count, swap);
        position += 4;
        const TypeTreeCursor sizeNode = node.FirstChild();
        const TypeTreeCursor element = sizeNode.IsValid() ? sizeNode.NextSibling() : TypeTreeCursor();
        // The cursor has failed at this point; the end of the object's data serves as the position
        // to go on from.
        if (!CheckStoredCount(count, element, position))
            return m_Start + m_Size;
        if (element.IsValid())
            position = SkipElements(element, position, count, swap);
    }
    else
        for (TypeTreeCursor child = node.FirstChild(); child.IsValid(); child = child.NextSibling())
            position = SkipNode(child, position, swap);

    if ((node.MetaFlags() & kAlignBytesFlag) != 0)
        position = (position + 3) & ~uint64_t(3);
    return position;
}

void TolerantBinaryReader::TransferTypeless(uint32_t& size, const char* name, TransferMetaFlags)
{
    int32_t stored = 0;
    if (!BeginArrayTransfer(name, "TypelessData", stored))
    {
        size = 0;
        return;
    }
    size = uint32_t(stored);
    // Taken while the array is still open, since closing it pops the entry that holds the
    // position. The 4 bytes are the count.
    const uint64_t bytes = m_Fields.back().position + 4;
    EndArrayTransfer();
    // The lookups moved the cursor, so it is set explicitly to the first data byte, where
    // TransferTypelessData expects it.
    SeekTo(bytes);
}

void TolerantBinaryReader::TransferTypelessData(uint32_t size, void* buffer)
{
    if (size == 0 || buffer == nullptr)
        return;
    // Reads from wherever the cursor stands, so this has to follow TransferTypeless with no other
    // field read in between.
    m_Cache.ReadLarge(buffer, size);
}

void TolerantBinaryReader::TransferStreamingInfo(StreamingInfo& info, const char* name)
{
    ConversionFunction converter = nullptr;
    const int result = BeginTransfer(name, "StreamingInfo", &converter, true);
    if (result == kFieldAbsent)
        return;
    if (result < 0)
    {
        if (converter != nullptr)
            converter(&info, *this);
    }
    else
    {
        // The stored type name was not compared, so the members are looked up by name; one that is
        // not stored keeps its value in `info`.
        Transfer(info.offset, "offset");
        Transfer(info.size, "size");
        Transfer(info.path, "path");
    }
    EndTransfer();
}

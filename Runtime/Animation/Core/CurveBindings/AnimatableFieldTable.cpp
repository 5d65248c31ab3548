/*
 * Walks the generated type tree of a live object and turns it into an array of hash, offset and
 * kind sorted by hash, which Find then searches in logarithmic time. The build extends a running
 * checksum per nesting level, so no path string is put together, and keeps either native or script
 * fields depending on the top bit of their offset. Survivors are sorted and copied behind the
 * header in one labelled block, so a single free releases the whole table.
 */
#include "Runtime/Animation/Core/CurveBindings/AnimatableFieldTable.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Animation/Core/IAnimation.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Registry/ObjectTypeTree.h"
#include "Runtime/Objects/Services/ScriptingServices.h"

namespace animatablefields
{
/// Fields the engine marks as not to be driven by animation.
constexpr uint32_t kNotAnimatableFlag = 0x800000;
/// An 8-bit integer with this flag is a boolean.
constexpr uint32_t kByteIsBoolFlag = 0x100;
constexpr uint32_t kScriptOffsetBit = 0x80000000u;

int32_t FieldKindOf(const TypeTreeCursor& node)
{
    if ((node.MetaFlags() & kNotAnimatableFlag) != 0)
        return kBoundUnbound;
    const char* type = node.Type();
    if (std::strcmp(type, "float") == 0)
        return kBoundFloatField;
    if (std::strcmp(type, "bool") == 0)
        return kBoundBoolField;
    if (std::strcmp(type, "UInt8") == 0 && (node.MetaFlags() & kByteIsBoolFlag) != 0)
        return kBoundBoolField;
    return kBoundUnbound;
}
/// A float, boolean or byte: values, never references.
bool IsPlainValue(const TypeTreeCursor& node)
{
    const char* type = node.Type();
    return std::strcmp(type, "float") == 0 || std::strcmp(type, "bool") == 0 || std::strcmp(type, "UInt8") == 0;
}
} // namespace animatablefields

// Binary search for the first entry whose hash is not below the key. It relies on the ascending
// order made by the builder; an empty table gives begin equal to end and so null.
const AnimatableField* AnimatableFieldTable::Find(uint32_t attributeHash) const
{
    const AnimatableField* begin = fields;
    const AnimatableField* end = fields + count;
    const AnimatableField* found = std::lower_bound(
        begin, end, attributeHash, [](const AnimatableField& field, uint32_t key) { return field.attributeHash < key; });
    return found != end && found->attributeHash == attributeHash ? found : nullptr;
}

AnimatableFieldTable* BuildAnimatableFieldTable(Object& object, bool scriptFields, ScriptingClassPtr managedClass)
{
    using namespace animatablefields;
    TypeTree tree(kMemTempAlloc);
    GenerateTypeTree(object, tree, kNoTransferInstructionFlags);

    std::vector<AnimatableField> kept;
    // The running checksum state of each level's dotted path; the root contributes nothing.
    std::vector<uint32_t> states(1, CRC32Begin());
    for (int32_t index = 1; index < tree.GetNodeCount(); ++index)
    {
        const TypeTreeCursor node(&tree, index);
        const size_t level = node.GetNode().m_Level;
        // A node may sit at most one level below the deepest path state held; anything else has no
        // parent state to extend.
        if (level == 0 || level > states.size())
            continue;
        // Continues the parent's unfinished checksum. For m_Offset at level 1 and x at level 2,
        // states[1] holds "m_Offset", and adding "." and "x" gives the hash of "m_Offset.x".
        uint32_t state = states[level - 1];
        if (level > 1)
            state = CRC32Update(state, ".", 1);
        const char* name = node.Name();
        state = CRC32Update(state, name, std::strlen(name));
        // Drops the states of earlier siblings and their children, so that states[level] becomes
        // this node's own path for the children that follow.
        states.resize(level);
        states.push_back(state);

        // A top-level field of a script that holds an engine object: the managed field of that name.
        if (scriptFields && level == 1 && !IsPlainValue(node) && (node.MetaFlags() & kNotAnimatableFlag) == 0)
        {
            int32_t fieldOffset = -1;
            ClassIDType referenced = 0;
            if (GetScriptingServices().FindObjectReferenceField(managedClass, name, fieldOffset, referenced))
                kept.push_back({CRC32Finish(state), fieldOffset, kBoundScriptObjectReference, int32_t(referenced)});
            // Only this node is finished here; its children still come up in the walk with their
            // own level and offset.
            continue;
        }
        const int32_t offset = node.GetByteOffset();
        // Must come before the bit test: -1 has every bit set and would otherwise pass for a
        // script field.
        if (offset == -1)
            continue;
        const bool inScript = (uint32_t(offset) & kScriptOffsetBit) != 0;
        if (inScript != scriptFields)
            continue;
        const int32_t kind = FieldKindOf(node);
        // A struct is not an entry itself, but its state was pushed above, so its float and
        // boolean children are still reached.
        if (kind == kBoundUnbound)
            continue;
        // The marker bit is stripped, so 0x80000018 is stored as offset 24 from the start of the
        // managed instance.
        kept.push_back({CRC32Finish(state), int32_t(uint32_t(offset) & ~kScriptOffsetBit), kind, -1});
    }
    // Find depends on this order. Being stable, the sort leaves entries with equal hashes in tree
    // order, and Find returns the first of them.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const AnimatableField& a, const AnimatableField& b) { return a.attributeHash < b.attributeHash; });

    void* memory = AllocateLabelled(sizeof(AnimatableFieldTable) + kept.size() * sizeof(AnimatableField), 16,
                                    kMemAnimation, 0, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    auto* table = static_cast<AnimatableFieldTable*>(memory);
    table->classID = int32_t(object.GetDynamicClassID());
    table->managedClass = managedClass;
    table->count = uint32_t(kept.size());
    // The entries start right behind the header in the same block, so this pointer is never freed
    // on its own.
    table->fields = reinterpret_cast<AnimatableField*>(table + 1);
    // With nothing kept, data() may be null, which memcpy does not allow even for zero bytes.
    if (!kept.empty())
        std::memcpy(table->fields, kept.data(), kept.size() * sizeof(AnimatableField));
    return table;
}

void DestroyAnimatableFieldTable(AnimatableFieldTable* table)
{
    if (table != nullptr)
        FreeLabelled(table, kMemAnimation);
}

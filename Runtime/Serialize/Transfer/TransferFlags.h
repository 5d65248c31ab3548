// Transfer flags (one word per visitor, fixed at construction) and the meta flags each field is
// transferred with.
#pragma once

#include <cstdint>

using TransferInstructionFlags = uint32_t;
using TransferMetaFlags = uint32_t;

/// Transfer flags. Bits not listed here are passed through untouched to the class transfers.
enum : TransferInstructionFlags
{
    kNoTransferInstructionFlags = 0,
    /// References are stored as (m_FileID, m_PathID) relative to a serialized file; without it the
    /// first word of a stored reference is the instance ID itself.
    kReadWriteFromSerializedFile = 0x1,
    /// Type-tree building: nodes with meta flag kIgnoreInIndexFlag get index -1.
    kIgnoreExcludedNodesInIndex = 0x20,
    /// Set on every serialized file opened for reading.
    kLoadFromSerializedFile = 0x100,
    /// The data is big-endian: every multi-byte value is reversed.
    kSwapEndianess = 0x200,
    /// Building the current type tree to compare with a stored one; also the unused-asset collector.
    kBuildCurrentTypeTree = 0x2000,
    /// Object cloning: components skip their game object, transforms their hierarchy links.
    kIsCloningObject = 0x4000,
    /// Objects read by the persistent manager in load mode 1 (on the loading thread).
    kThreadedLoad = 0x800000,
    /// The unused-asset collector's remapper.
    kGarbageCollectorScan = 0x2000000,
};

/// Meta flags the transfer layer itself interprets. Classes pass further bits of their own.
enum : TransferMetaFlags
{
    kNoTransferFlags = 0,
    /// Reference and "Array" node of strings (stored by the type tree, not interpreted here).
    kHideInEditorMask = 0x1,
    /// Reference followed by IDCollectorFunctor when collecting dependencies.
    kStrongPPtrMask = 0x40,
    /// Node excluded from index numbering when kIgnoreExcludedNodesInIndex is set.
    kIgnoreInIndexFlag = 0x1000,
    /// The data of this field is followed by padding to the next multiple of 4.
    kAlignBytesFlag = 0x4000,
    /// Set by the type tree on every node that has an aligned descendant; never given by a class.
    kAnyChildUsesAlignBytesFlag = 0x8000,
};

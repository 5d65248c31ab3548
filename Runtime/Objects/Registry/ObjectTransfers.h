// The six virtual transfer entry points of an Object class: each wraps the class's template Transfer body in
// the root node "Base" typed with the class name.
//
//   QUARN_DECLARE_OBJECT_TRANSFERS                      // in the class (Object.h)
//   QUARN_DEFINE_OBJECT_TRANSFERS(Quarn::GameObject)    // in the class's source, after its Transfer body
#pragma once

#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/Transfer.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

/// One entry point: the visitor transfers the whole object as the node "Base".
#define QUARN_DEFINE_OBJECT_TRANSFER(Class, Slot, Visitor)                                                       \
    void Class::Slot(Visitor& transfer) { transfer.Transfer(*this, "Base"); }

/// All six entry points of a class.
#define QUARN_DEFINE_OBJECT_TRANSFERS(Class)                                                                     \
    QUARN_DEFINE_OBJECT_TRANSFER(Class, TransferWrite, StreamBinaryWriter)                                       \
    QUARN_DEFINE_OBJECT_TRANSFER(Class, TransferRead, StreamBinaryReader)                                        \
    QUARN_DEFINE_OBJECT_TRANSFER(Class, TransferRemapReferences, ReferenceRemapper)                              \
    QUARN_DEFINE_OBJECT_TRANSFER(Class, TransferTypeTree, TypeTreeBuilder)                                       \
    QUARN_DEFINE_OBJECT_TRANSFER(Class, TransferSwappedRead, SwappedStreamBinaryReader)                          \
    QUARN_DEFINE_OBJECT_TRANSFER(Class, TransferTolerantRead, TolerantBinaryReader)

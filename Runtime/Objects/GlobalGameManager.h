// GlobalGameManager: managers that live for the whole run.
#pragma once

#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ClassRegistration.h"


// Sits between GameManager and concrete managers such as DelayedCallManager, adding the transfer
// entry points but no serialized data.
class GlobalGameManager : public GameManager
{
    QUARN_DECLARE_CLASS(GlobalGameManager, GameManager)

public:
    GlobalGameManager(MemoryLabel label, ObjectCreationMode mode);
    ~GlobalGameManager() override;

    static const char* GetTypeString() { return kClassName; }
    /// No fields of its own.
    template <class TransferFunction> void Transfer(TransferFunction& transfer) {}

    // Virtual functions cannot be templates, so each transfer kind needs an override of its own
    // beside the Transfer template.
    void TransferWrite(StreamBinaryWriter& writer) override;
    void TransferRead(StreamBinaryReader& reader) override;
    void TransferRemapReferences(ReferenceRemapper& remapper) override;
    void TransferTypeTree(TypeTreeBuilder& builder) override;
    void TransferSwappedRead(SwappedStreamBinaryReader& reader) override;
    void TransferTolerantRead(TolerantBinaryReader& reader) override;
};

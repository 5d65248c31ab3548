// LevelGameManager: managers that belong to a scene.
#pragma once

#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ClassRegistration.h"


class LevelGameManager : public GameManager
{
    QUARN_DECLARE_CLASS(LevelGameManager, GameManager)

public:
    LevelGameManager(MemoryLabel label, ObjectCreationMode mode);
    ~LevelGameManager() override;

    static const char* GetTypeString() { return kClassName; }
    /// No fields of its own.
    template <class TransferFunction> void Transfer(TransferFunction& transfer) {}

    void TransferWrite(StreamBinaryWriter& writer) override;
    void TransferRead(StreamBinaryReader& reader) override;
    void TransferRemapReferences(ReferenceRemapper& remapper) override;
    void TransferTypeTree(TypeTreeBuilder& builder) override;
    void TransferSwappedRead(SwappedStreamBinaryReader& reader) override;
    void TransferTolerantRead(TolerantBinaryReader& reader) override;
};

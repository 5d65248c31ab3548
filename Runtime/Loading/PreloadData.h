// PreloadData: the asset list of a scene's or the game managers' companion file; the loader reads the
// listed objects as one batch before the rest of the file.
#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/NamedObject.h"
#include "Runtime/Objects/Registry/PPtr.h"

class PreloadData : public NamedObject
{
    QUARN_DECLARE_CLASS(PreloadData, NamedObject)

public:
    PreloadData(MemoryLabel label, ObjectCreationMode mode);
    ~PreloadData() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    /// The objects to load first, in stored order.
    const dynamic_array<PPtr<Object>>& GetAssets() const { return m_Assets; }
    dynamic_array<PPtr<Object>>& GetAssets() { return m_Assets; }

    void TransferWrite(StreamBinaryWriter& writer) override;
    void TransferRead(StreamBinaryReader& reader) override;
    void TransferRemapReferences(ReferenceRemapper& remapper) override;
    void TransferTypeTree(TypeTreeBuilder& builder) override;
    void TransferSwappedRead(SwappedStreamBinaryReader& reader) override;
    void TransferTolerantRead(TolerantBinaryReader& reader) override;

private:
    dynamic_array<PPtr<Object>> m_Assets;
};

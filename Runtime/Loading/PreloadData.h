// PreloadData: the asset list of a scene's or the game managers' companion file, and the names of the asset
// bundles whose preload objects come with it; the loader reads the listed objects as one batch before the rest
// of the file.
#pragma once

#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/NamedObject.h"
#include "Runtime/Objects/Registry/PPtr.h"

class PreloadData : public NamedObject
{
    QUARN_DECLARE_CLASS(PreloadData, NamedObject)

public:
    using NameList = std::vector<LabelledString, stl_allocator<LabelledString, kMemFile>>;

    PreloadData(MemoryLabel label, ObjectCreationMode mode);
    ~PreloadData() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    /// The objects to load first, in stored order.
    const dynamic_array<PPtr<Object>>& GetAssets() const { return m_Assets; }
    dynamic_array<PPtr<Object>>& GetAssets() { return m_Assets; }
    /// Names of the asset bundles the assets depend on.
    const NameList& GetDependencies() const { return m_Dependencies; }
    NameList& GetDependencies() { return m_Dependencies; }
    /// Skipped by the unused-asset collector's reference scan.
    bool SkipsGarbageReferenceScan() const override { return true; }

    QUARN_DECLARE_OBJECT_TRANSFERS

private:
    dynamic_array<PPtr<Object>> m_Assets;
    NameList m_Dependencies;
};

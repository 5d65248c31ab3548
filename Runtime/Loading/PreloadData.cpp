// PreloadData: construction, its transfer (the name, "m_Assets", then "m_Dependencies") and class registration.
#include "Runtime/Loading/PreloadData.h"

#include "Runtime/Objects/Registry/NamedObjectTransfer.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"

PreloadData::PreloadData(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_Assets(label)
{
}

PreloadData::~PreloadData() = default;

template <class TransferFunction> void PreloadData::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_Assets, "m_Assets");
    // References only: the names hold none.
    if constexpr (!TransferFunction::kIsRemapping)
        transfer.Transfer(m_Dependencies, "m_Dependencies");
}

QUARN_DEFINE_OBJECT_TRANSFERS(PreloadData)

QUARN_REGISTER_CLASS(PreloadData, PreloadData, nullptr, nullptr, nullptr)

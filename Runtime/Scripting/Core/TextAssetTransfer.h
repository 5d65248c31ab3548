// The transfer body of TextAsset, shared with the classes built on it.
#pragma once

#include "Runtime/Objects/Registry/NamedObjectTransfer.h"
#include "Runtime/Scripting/Core/TextAsset.h"

template <class TransferFunction> void TextAsset::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.SetVersion(kTransferVersion);
    // Neither text holds a reference.
    if constexpr (!TransferFunction::kIsRemapping)
    {
        transfer.Transfer(m_Script, "m_Script", kScriptTextMetaFlags);
        transfer.Align();
        transfer.Transfer(m_PathName, "m_PathName", kHideInEditorMask);
        transfer.Align();
    }
}

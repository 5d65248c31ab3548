// TextAsset: construction, the text, the transfer and class registration.
#include "Runtime/Scripting/TextAsset.h"

#include "Runtime/Objects/Registry/NamedObjectTransfer.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"

// Holds an asset's text and path name, and reads or writes them through one Transfer template that
// serves every transfer kind, starting with the NamedObject part.
TextAsset::TextAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
}

TextAsset::~TextAsset() = default;

bool TextAsset::SetScriptText(std::string_view text)
{
    m_Script.assign(text);
    return true;
}

template <class TransferFunction> void TextAsset::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.SetVersion(kTransferVersion);
    // Neither text holds a reference.
    if constexpr (!TransferFunction::kIsRemapping)
    {
        transfer.Transfer(m_Script, "m_Script", kScriptTextMetaFlags);
        // A string can end at any byte offset, so each is followed by an alignment step. Moving or
        // dropping one shifts what follows in the serialized layout.
        transfer.Align();
        transfer.Transfer(m_PathName, "m_PathName", kHideInEditorMask);
        transfer.Align();
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(TextAsset)

QUARN_REGISTER_CLASS(TextAsset, TextAsset, nullptr, nullptr, nullptr)

// TextAsset: construction, the text, the transfer and class registration.
#include "Runtime/Scripting/Core/TextAsset.h"

#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Scripting/Core/TextAssetTransfer.h"

TextAsset::TextAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
}

TextAsset::~TextAsset() = default;

bool TextAsset::SetScriptText(std::string_view text)
{
    // The length comes from the view and not from a terminator, so a text such as "a\0b" is stored
    // as three bytes.
    m_Script.assign(text);
    return true;
}

QUARN_DEFINE_OBJECT_TRANSFERS(TextAsset)

QUARN_REGISTER_CLASS(TextAsset, TextAsset, nullptr, nullptr, nullptr)

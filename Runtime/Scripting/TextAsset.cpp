// TextAsset: construction and class registration.
#include "Runtime/Scripting/TextAsset.h"

TextAsset::TextAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
}

TextAsset::~TextAsset() = default;

QUARN_REGISTER_CLASS(TextAsset, TextAsset, nullptr, nullptr, nullptr)

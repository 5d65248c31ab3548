// Hash128ToString: the text form of a 128-bit hash.
#include "Runtime/Core/Utilities/Hash128Text.h"

#include "Runtime/Core/Utilities/HexEncoding.h"

LabelledString Hash128ToString(const Hash128& hash)
{
    return EncodeHexString(hash.bytes, sizeof(hash.bytes));
}

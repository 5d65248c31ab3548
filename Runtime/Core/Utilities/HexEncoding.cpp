// Bytes to and from hexadecimal text.
#include "Runtime/Core/Utilities/HexEncoding.h"

#include "Runtime/Core/Logging/Log.h"

namespace
{
uint32_t DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return uint32_t(c - '0');
    if (c >= 'A' && c <= 'Z')
        return uint32_t(c - 55);
    if (c >= 'a' && c <= 'z')
        return uint32_t(c - 87);
    return 0;
}
} // namespace

void EncodeHex(const uint8_t* bytes, size_t count, char* out)
{
    static const char kDigits[] = "0123456789abcdef";
    if (count != 0 && (bytes == nullptr || out == nullptr))
    {
        ErrorString("EncodeHex: no bytes or no output given.");
        return;
    }
    for (size_t i = 0; i < count; ++i)
    {
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 0xF];
    }
}

LabelledString EncodeHexString(const uint8_t* bytes, size_t count)
{
    if (count != 0 && bytes == nullptr)
    {
        ErrorString("EncodeHexString: no bytes given.");
        return LabelledString();
    }
    LabelledString text(count * 2, '\0');
    if (count != 0)
        EncodeHex(bytes, count, text.data());
    return text;
}

bool DecodeHex(const char* text, size_t byteCount, uint8_t* out)
{
    if (byteCount != 0 && (text == nullptr || out == nullptr))
    {
        ErrorString("DecodeHex: no text or no output given.");
        return false;
    }
    for (size_t i = 0; i < byteCount; ++i)
    {
        const char high = text[2 * i];
        const char low = high != '\0' ? text[2 * i + 1] : '\0';
        if (high == '\0' || low == '\0')
        {
            ErrorString("DecodeHex: the text is shorter than two digits per byte.");
            return false;
        }
        out[i] = uint8_t(DigitValue(high) << 4 | DigitValue(low));
    }
    return true;
}

// Strict UTF-8 decoding into UTF-16 code units.
#include "Runtime/Core/Utilities/UTF8.h"

namespace
{
inline bool IsContinuation(uint8_t byte)
{
    return (byte & 0xC0) == 0x80;
}
} // namespace

bool ConvertUtf8ToUtf16(const char* utf8, size_t byteLength, UTF16Char* destination, size_t* outCount)
{
    if (outCount != nullptr)
        *outCount = 0;
    if (outCount == nullptr || (byteLength != 0 && (utf8 == nullptr || destination == nullptr)))
        return false;

    const uint8_t* in = reinterpret_cast<const uint8_t*>(utf8);
    size_t position = 0;
    size_t written = 0;
    while (position < byteLength)
    {
        uint8_t lead = in[position];
        uint32_t codePoint;
        size_t extra;
        uint32_t minimum;
        if (lead < 0x80)
        {
            destination[written++] = lead;
            ++position;
            continue;
        }
        else if ((lead & 0xE0) == 0xC0)
        {
            codePoint = lead & 0x1F;
            extra = 1;
            minimum = 0x80;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            codePoint = lead & 0x0F;
            extra = 2;
            minimum = 0x800;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            codePoint = lead & 0x07;
            extra = 3;
            minimum = 0x10000;
        }
        else
            return false; // a continuation byte without a lead, or 0xF8-0xFF

        if (byteLength - position <= extra)
            return false; // truncated
        for (size_t i = 1; i <= extra; ++i)
        {
            uint8_t next = in[position + i];
            if (!IsContinuation(next))
                return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        position += extra + 1;

        if (codePoint >= 0x10000)
        {
            codePoint -= 0x10000;
            destination[written++] = UTF16Char(0xD800 + (codePoint >> 10));
            destination[written++] = UTF16Char(0xDC00 + (codePoint & 0x3FF));
        }
        else
            destination[written++] = UTF16Char(codePoint);
    }
    *outCount = written;
    return true;
}

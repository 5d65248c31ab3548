// Colour names and hexadecimal colour codes.
#include "Runtime/Core/Utilities/ColorText.h"

#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/Word.h"

namespace
{
// Turns colour text into one packed 32-bit value by one of two routes, chosen by the first
// character. Text without a leading "#" is looked up in a fixed name table by linear search. A
// code is length-checked, decoded digit by digit, widened to four bytes and packed. The output is
// written with its fallback first and again only on success, so no failure leaves a partly parsed
// colour.
struct NamedColor
{
    const char* name;
    uint32_t colour;
};

// Tried in this order; the first name that matches wins.
constexpr NamedColor kNamedColors[] = {
    {"red", PackColorBytes(255, 0, 0, 255)},        {"cyan", PackColorBytes(0, 255, 255, 255)},
    {"blue", PackColorBytes(0, 0, 255, 255)},       {"darkblue", PackColorBytes(0, 0, 160, 255)},
    {"lightblue", PackColorBytes(173, 216, 230, 255)}, {"purple", PackColorBytes(128, 0, 128, 255)},
    {"yellow", PackColorBytes(255, 255, 0, 255)},   {"lime", PackColorBytes(0, 255, 0, 255)},
    {"fuchsia", PackColorBytes(255, 0, 255, 255)},  {"white", PackColorBytes(255, 255, 255, 255)},
    {"aqua", PackColorBytes(0, 255, 255, 255)},     {"silver", PackColorBytes(192, 192, 192, 255)},
    {"grey", PackColorBytes(128, 128, 128, 255)},   {"black", PackColorBytes(0, 0, 0, 255)},
    {"orange", PackColorBytes(255, 165, 0, 255)},   {"brown", PackColorBytes(165, 42, 42, 255)},
    {"maroon", PackColorBytes(128, 0, 0, 255)},     {"green", PackColorBytes(0, 128, 0, 255)},
    {"olive", PackColorBytes(128, 128, 0, 255)},    {"navy", PackColorBytes(0, 0, 128, 255)},
    {"teal", PackColorBytes(0, 128, 128, 255)},     {"magenta", PackColorBytes(255, 0, 255, 255)},
};

/// Value of one hexadecimal digit, or -1.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

bool ParseColorText(const char* text, uint32_t& colour)
{
    colour = 0xFFFFFFFFu;
    if (text == nullptr)
    {
        ErrorString("ParseColorText: no text given");
        return false;
    }

    if (text[0] != '#')
    {
        for (const NamedColor& named : kNamedColors)
        {
            if (StrICmp(text, named.name) == 0)
            {
                colour = named.colour;
                return true;
            }
        }
        return false;
    }

    // Bounded scan: anything longer than "#" plus eight digits is rejected without reading further.
    const size_t length = strnlen(text, 10);
    // The scan stops at 10, so a length of 10 means at least nine digits; rejecting it here keeps
    // the loop below inside digits[8].
    if (length > 9)
        return false;

    int digits[8];
    // The leading "#" guarantees a length of at least 1, so this cannot wrap; a lone "#" gives 0
    // digits and is refused by the last branch below.
    const size_t digitCount = length - 1;
    for (size_t i = 0; i < digitCount; ++i)
    {
        digits[i] = HexDigitValue(text[i + 1]);
        if (digits[i] < 0)
            return false;
    }

    // Alpha starts at 255 and stays so when only three bytes are filled in.
    uint8_t bytes[4] = {255, 255, 255, 255};
    size_t byteCount = 0;
    if (digitCount == 3 || digitCount == 4)
    {
        byteCount = digitCount;
        // Doubling a digit is a multiplication by 17: "#F80" has digits 15, 8, 0 and gives bytes
        // 255, 136, 0, which pack with the default alpha to 0xFF0088FF.
        for (size_t i = 0; i < byteCount; ++i)
            bytes[i] = uint8_t(digits[i] * 16 + digits[i]);
    }
    else if (digitCount == 6 || digitCount == 8)
    {
        byteCount = digitCount / 2;
        for (size_t i = 0; i < byteCount; ++i)
            bytes[i] = uint8_t(digits[2 * i] * 16 + digits[2 * i + 1]);
    }
    else
    {
        return false;
    }

    colour = PackColorBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}

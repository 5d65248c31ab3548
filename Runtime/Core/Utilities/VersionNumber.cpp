// Packing of version texts into binary-coded decimal numbers.
#include "Runtime/Core/Utilities/VersionNumber.h"

namespace
{
/// The character's digit value, kept to one nibble so that stray characters never spill into the other fields.
uint32_t Digit(char c)
{
    return uint32_t(static_cast<unsigned char>(c) - '0') & 0xF;
}

uint32_t LetterCode(char letter)
{
    switch (letter)
    {
    case 'd':
    case 'D':
        return 2;
    case 'a':
    case 'A':
        return 4;
    case 'b':
    case 'B':
        return 6;
    case 'f':
    case 'F':
    case 'r':
    case 'R':
        return 8;
    case 'p':
    case 'P':
        return 10;
    default:
        return 0;
    }
}
} // namespace

uint32_t VersionStringToNumber(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return 0;
    const char* p = text;
    uint32_t majorTens = 0;
    uint32_t majorUnits = Digit(*p++);
    if (*p >= '0' && *p <= '8')
    {
        majorTens = majorUnits;
        majorUnits = Digit(*p++);
    }
    uint32_t minor = 0;
    uint32_t patch = 0;
    if (*p == '.')
    {
        ++p;
        if (*p != '\0')
            minor = Digit(*p++);
        if (*p == '.')
        {
            ++p;
            if (*p != '\0')
                patch = Digit(*p++);
        }
    }
    char letter = 'r';
    if (*p != '\0')
        letter = *p++;
    uint32_t build = 0;
    for (int i = 0; i < 3 && *p >= '0' && *p <= '9'; ++i)
        build = build * 10 + Digit(*p++);
    return majorTens << 28 | majorUnits << 24 | minor << 20 | patch << 16 | LetterCode(letter) << 12 |
           (build / 100) << 8 | (build / 10 % 10) << 4 | build % 10;
}

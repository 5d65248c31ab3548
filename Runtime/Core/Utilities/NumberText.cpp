// Conversions between numbers and their decimal text.
#include "Runtime/Core/Utilities/NumberText.h"

#include <cstdio>
#include <cstdlib>

int64_t ParseLong(const char* text)
{
    if (text == nullptr)
        return 0;
    // strtoll reads what atol reads, but saturates instead of overflowing.
    return int64_t(std::strtoll(text, nullptr, 10));
}

LabelledString IntToString(int value)
{
    char buffer[16];
    const int length = std::snprintf(buffer, sizeof(buffer), "%i", value);
    return LabelledString(buffer, size_t(length));
}

float SimpleStringToFloat(const char* text, int* outConsumed)
{
    if (outConsumed != nullptr)
        *outConsumed = 0;
    if (text == nullptr)
        return 0.0f;
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    const char* digitsStart = p;
    double value = 0.0;
    while (*p >= '0' && *p <= '9')
        value = value * 10.0 + double(*p++ - '0');
    bool anyDigit = p != digitsStart;
    if (*p == '.')
    {
        ++p;
        double scale = 0.1;
        const char* fractionStart = p;
        while (*p >= '0' && *p <= '9')
        {
            value += double(*p++ - '0') * scale;
            scale *= 0.1;
        }
        anyDigit = anyDigit || p != fractionStart;
    }
    if (!anyDigit)
        return 0.0f;
    if (outConsumed != nullptr)
        *outConsumed = int(p - text);
    return float(negative ? -value : value);
}

/*
 * Compares version texts and holds the process-wide switches that the shell reads.
 * QuarnWriteOSVersionSwitches derives its flags from the system version, and until it has run they
 * read false. The switches are plain globals without a lock, so they should be written before
 * other threads read them.
 */
#include "Platform/Shell/ShellSwitches.h"

#include <cctype>
#include <cstdint>

#include "Platform/Shell/DeviceIdentity.h"

namespace
{
OSVersionSwitches gVersions;
bool gGyroscope = false;
bool gStylusPrecision = false;

/// The number at `text` (digits only, saturating), moving past it and one following '.'.
uint64_t NextNumber(const char*& text)
{
    uint64_t value = 0;
    // isdigit is undefined for negative values other than EOF, hence the cast.
    while (std::isdigit(static_cast<unsigned char>(*text)))
    {
        value = value > UINT64_MAX / 16 ? UINT64_MAX / 16 : value * 10 + uint64_t(*text - '0');
        ++text;
    }
    // Anything else up to the next separator is not part of a number.
    while (*text != '\0' && *text != '.')
        ++text;
    if (*text == '.')
        ++text;
    return value;
}
} // namespace

int CompareVersionTexts(const char* a, const char* b)
{
    a = a != nullptr ? a : "";
    b = b != nullptr ? b : "";
    // A text that has run out yields 0 and stays at its end, so "8" equals "8.0". "9.10" against
    // "9.9" ties on 9, then 10 against 9 gives 1.
    while (*a != '\0' || *b != '\0')
    {
        const uint64_t left = NextNumber(a);
        const uint64_t right = NextNumber(b);
        if (left != right)
            return left < right ? -1 : 1;
    }
    return 0;
}

void QuarnWriteOSVersionSwitches()
{
    const char* version = QuarnGetSystemVersion();
    gVersions.atLeast70 = CompareVersionTexts(version, "7.0") >= 0;
    gVersions.atLeast80 = CompareVersionTexts(version, "8.0") >= 0;
    gVersions.atLeast81 = CompareVersionTexts(version, "8.1") >= 0;
    gVersions.atLeast90 = CompareVersionTexts(version, "9.0") >= 0;
    gVersions.atLeast91 = CompareVersionTexts(version, "9.1") >= 0;
}

const OSVersionSwitches& QuarnGetOSVersionSwitches()
{
    return gVersions;
}

void QuarnSetGyroscopeEnabled(bool enabled)
{
    gGyroscope = enabled;
}

bool QuarnIsGyroscopeEnabled()
{
    return gGyroscope;
}

void QuarnSetStylusPrecision(bool enabled)
{
    gStylusPrecision = enabled;
}

bool QuarnIsStylusPrecision()
{
    return gStylusPrecision;
}

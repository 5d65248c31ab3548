/*
 * Reports the device's model, generation, screen density, names and identifiers, working most of
 * them out on first use and keeping them in process-wide variables. The density follows from the
 * generation, which follows from the model string uname gives. The vendor identifier persists in a
 * file under the library folder, while the advertising identifier comes from a provider that must
 * be set first. Returned pointers mostly refer to these shared strings, so changing one can
 * invalidate a pointer handed out earlier, and nothing here takes a lock.
 */
#include "Platform/Shell/DeviceIdentity.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "Platform/Shell/AtomicFileWrite.h"
#include "Platform/Shell/ShellPaths.h"

namespace
{
std::string gDeviceModel;
int gDeviceGeneration = 0;
// Negative means not looked up yet; 0 cannot serve, because it is the answer for an unknown
// generation.
float gScreenDPI = -1.0f;
std::string gSystemVersion = "9.1";
std::string gVendorIdentifier;
std::string gAdvertisingIdentifier;
bool gHaveAdvertisingIdentifier = false;
// Borrowed, not copied: the provider has to stay alive until another one, or null, is set.
const AdvertisingIdentifierProvider* gAdvertising = nullptr;

// The closing nullptr marks the end for callers, who get no count.
constexpr const char* kFontFallbacks[] = {
    "Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC", "AppleSDGothic Neo", "Apple SD Gothic Neo",
    ".Sukhumvit Set UI", "AppleGothic", "Noto Sans Yi", "Helvetica", "Helvetica Neue", "Arial Hebrew",
    "Kohinoor Devanagari", "Kohinoor Bangla", "Kohinoor Telugu", "Lao Sangam MN", ".LastResort", nullptr,
};

bool HasPrefix(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The text must already be known to start with the prefix, or the offset could pass its end. atoi
// stops at the first non-digit.
int NumberAfter(const char* text, const char* prefix)
{
    return std::atoi(text + std::strlen(prefix));
}

// Builds a random version 4 UUID: dashes at 8, 13, 18 and 23, the version digit 4 at index 14, and
// a variant digit at 19 that must be 8, 9, A or B. A draw of 6 there gives 8 + 6 % 4 = 10, so 'A'.
std::string MakeUUID()
{
    std::random_device device;
    std::uniform_int_distribution<int> digit(0, 15);
    const char* hex = "0123456789ABCDEF";
    std::string uuid;
    for (int i = 0; i < 36; ++i)
    {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            uuid += '-';
        else if (i == 14)
            uuid += '4';
        else if (i == 19)
            uuid += hex[8 + digit(device) % 4];
        else
            uuid += hex[digit(device)];
    }
    return uuid;
}

bool IsUUID(const std::string& text)
{
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // strchr also finds the terminating zero of its search string, so a zero byte in the text
        // needs its own test.
        if (dash ? text[i] != '-' : std::strchr("0123456789ABCDEFabcdef", text[i]) == nullptr || text[i] == '\0')
            return false;
    }
    return true;
}
} // namespace

const char* QuarnGetDeviceModel()
{
    if (gDeviceModel.empty())
    {
        utsname name{};
        if (uname(&name) != 0)
            return "";
        gDeviceModel = name.machine;
    }
    return gDeviceModel.c_str();
}

// Specific models are tested before the family prefixes at the end, which catch whatever is left:
// "iPhone9,1" gives 10001. The comma in a prefix keeps "iPhone3," from matching "iPhone30,1".
int QuarnDeviceGenerationOfModel(const char* m)
{
    if (m == nullptr)
        return 0;
    if (std::strcmp(m, "iPhone2,1") == 0)
        return 3;
    if (HasPrefix(m, "iPhone3,"))
        return 8;
    if (HasPrefix(m, "iPhone4,"))
        return 11;
    // The number after the comma splits one family: "iPhone5,2" gives 13 and "iPhone5,3" gives 17.
    if (HasPrefix(m, "iPhone5,"))
        return NumberAfter(m, "iPhone5,") > 2 ? 17 : 13;
    if (HasPrefix(m, "iPhone6,"))
        return 18;
    if (HasPrefix(m, "iPhone7,2"))
        return 21;
    if (HasPrefix(m, "iPhone7,1"))
        return 22;
    if (HasPrefix(m, "iPhone8,1"))
        return 25;
    if (HasPrefix(m, "iPhone8,2"))
        return 26;
    if (std::strcmp(m, "iPod4,1") == 0)
        return 9;
    if (HasPrefix(m, "iPod5,"))
        return 14;
    if (HasPrefix(m, "iPad2,"))
        return NumberAfter(m, "iPad2,") > 4 ? 15 : 10;
    if (HasPrefix(m, "iPad3,"))
        return NumberAfter(m, "iPad3,") > 3 ? 16 : 12;
    if (HasPrefix(m, "iPad4,"))
    {
        const int n = NumberAfter(m, "iPad4,");
        return n >= 7 ? 23 : n >= 4 ? 20 : 19;
    }
    // Lower numbers, such as "iPad5,1", fall through to the general iPad answer, 10002, as do
    // "iPad6," models outside the two pairs below.
    if (HasPrefix(m, "iPad5,") && NumberAfter(m, "iPad5,") >= 3)
        return 24;
    if (HasPrefix(m, "iPad6,"))
    {
        const int n = NumberAfter(m, "iPad6,");
        if (n == 7 || n == 8)
            return 27;
        if (n == 3 || n == 4)
            return 28;
    }
    if (HasPrefix(m, "iPhone"))
        return 10001;
    if (HasPrefix(m, "iPad"))
        return 10002;
    if (HasPrefix(m, "iPod"))
        return 10003;
    return 0;
}

int QuarnGetDeviceGeneration()
{
    // 0 means both not looked up and unknown, so an unrecognised model is matched again on each
    // call.
    if (gDeviceGeneration == 0)
        gDeviceGeneration = QuarnDeviceGenerationOfModel(QuarnGetDeviceModel());
    return gDeviceGeneration;
}

float QuarnScreenDPIOfGeneration(int generation)
{
    switch (generation)
    {
    case 3:
    case 15:
        return 163.0f;
    case 8: case 9: case 11: case 13: case 14: case 17: case 18: case 20: case 21: case 23: case 25: case 28:
    case 10001: case 10003:
        return 326.0f;
    case 10:
        return 132.0f;
    case 12: case 16: case 19: case 24: case 27: case 10002:
        return 264.0f;
    case 22:
    case 26:
        return 401.0f;
    default:
        return 0.0f;
    }
}

float QuarnGetScreenDPI()
{
    if (gScreenDPI < 0.0f)
        gScreenDPI = QuarnScreenDPIOfGeneration(QuarnGetDeviceGeneration());
    return gScreenDPI;
}

const char* QuarnGetDeviceName()
{
    static std::string name;
    if (name.empty())
    {
        // The zeroed buffer and the size less one guarantee a terminator even if the host name is
        // cut short.
        char host[256] = {};
        if (gethostname(host, sizeof(host) - 1) != 0)
            return nullptr;
        name = host;
    }
    return name.c_str();
}

const char* QuarnGetSystemName()
{
    return "iPhone OS";
}

const char* QuarnGetSystemVersion()
{
    return gSystemVersion.c_str();
}

void QuarnSetSystemVersion(const char* version)
{
    gSystemVersion = version != nullptr ? version : "9.1";
}

// Looks in memory, then in the file, and only then makes a new identifier. A stored line that is
// not a UUID counts as none and is replaced.
const char* QuarnGetVendorIdentifier()
{
    if (!gVendorIdentifier.empty())
        return gVendorIdentifier.c_str();
    const std::string library = QuarnGetLibraryPath();
    if (library.empty())
        return nullptr;
    const std::string path = library + "/vendor-identifier";
    {
        std::ifstream in(path);
        std::string stored;
        if (in && std::getline(in, stored) && IsUUID(stored))
        {
            gVendorIdentifier = stored;
            return gVendorIdentifier.c_str();
        }
    }
    // Replaced whole, so a crash while it is written never leaves a cut identifier (which would read as none
    // and change the device's identity).
    const std::string made = MakeUUID();
    // The new identifier is cached and returned only once it is stored, so callers never see one
    // that failed to be saved and would differ on the next run.
    if (!QuarnMakeFolderPath(library) || !WriteFileAtomically(path, made + "\n"))
        return nullptr;
    gVendorIdentifier = made;
    return gVendorIdentifier.c_str();
}

void QuarnResetVendorIdentifierCache()
{
    gVendorIdentifier.clear();
}

void QuarnSetAdvertisingIdentifierProvider(const AdvertisingIdentifierProvider* provider)
{
    gAdvertising = provider;
    gHaveAdvertisingIdentifier = false;
    gAdvertisingIdentifier.clear();
}

const char* QuarnGetAdvertisingIdentifier()
{
    if (gAdvertising == nullptr || gAdvertising->identifier == nullptr)
        return nullptr;
    // The user's choice is honoured: with tracking off the identifier is not handed out.
    if (!QuarnIsAdvertisingTrackingEnabled())
        return nullptr;
    const char* current = gAdvertising->identifier();
    // If the provider has no identifier at the moment, the last one it gave is returned, or null
    // if it never gave one.
    if (current == nullptr)
        return gHaveAdvertisingIdentifier ? gAdvertisingIdentifier.c_str() : nullptr;
    // Assigning only on a change keeps earlier returned pointers valid while the identifier stays
    // the same.
    if (!gHaveAdvertisingIdentifier || gAdvertisingIdentifier != current)
    {
        gAdvertisingIdentifier = current;
        gHaveAdvertisingIdentifier = true;
    }
    return gAdvertisingIdentifier.c_str();
}

bool QuarnIsAdvertisingTrackingEnabled()
{
    // Without a provider or its callback, tracking counts as off, which also withholds the
    // identifier.
    return gAdvertising != nullptr && gAdvertising->trackingEnabled != nullptr && gAdvertising->trackingEnabled();
}

const char* const* QuarnGetSystemFontFallbacks()
{
    return kFontFallbacks;
}

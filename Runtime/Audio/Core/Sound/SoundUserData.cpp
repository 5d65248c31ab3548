// The user-data tags and the main-thread rule.
#include "Runtime/Audio/Core/Sound/SoundUserData.h"

#include <cstdlib>
#include <cstring>
#include <zlib.h>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/CurrentThread.h"

namespace
{
// Derives a tag for each kind of user-data record from the CRC-32 of its descriptive string, so
// changing a character of a string changes its tag, and ends the process when a main-thread
// function is called elsewhere.
uint32_t UserDataTagOf(const char* text)
{
    return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(text), uInt(std::strlen(text))));
}
} // namespace

const char* SoundInstanceUserDataString()
{
    return "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundHandle::Instance]";
}

const char* SoundChannelUserDataString()
{
    return "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundChannelInstance]";
}

uint32_t SoundInstanceUserDataTag()
{
    // Computed on the first call and kept; later calls return the stored value.
    static const uint32_t tag = UserDataTagOf(SoundInstanceUserDataString());
    return tag;
}

uint32_t SoundChannelUserDataTag()
{
    static const uint32_t tag = UserDataTagOf(SoundChannelUserDataString());
    return tag;
}

void CheckMainThread(const char* signature)
{
    if (IsMainThread())
        return;
    // Logged first, because abort does not return.
    ErrorString(FormatString("Function %s may only be called from main thread!", signature));
    std::abort();
}

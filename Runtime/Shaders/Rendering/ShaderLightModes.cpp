/*
 * Translates pass light modes between tag text, index and render path through two parallel tables,
 * and turns queue text into a queue number. The functions share no mutable state. A failed
 * FindPassLightMode gives -1, which the other light mode functions accept as a mode without name
 * or path.
 */
#include "Runtime/Shaders/Rendering/ShaderLightModes.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Utilities/Word.h"

namespace
{
// Indexed by the kPassLightMode constants, so the order must match that enum and the path table
// below.
const char* const kLightModeNames[kPassLightModeCount] = {
    "ALWAYS",      "VERTEX",         "VERTEXLM",        "VERTEXLMRGBM", "FORWARDBASE", "FORWARDADD",
    "PREPASSBASE", "PREPASSFINAL",   "SHADOWCASTER",    "SHADOWCOLLECTOR", "DEFERRED", "META",
};
// The value 5 is kRenderPathNone: ALWAYS, SHADOWCASTER, SHADOWCOLLECTOR and META belong to no
// path.
const PassRenderPath kLightModePaths[kPassLightModeCount] = {5, 0, 1, 1, 2, 2, 3, 3, 5, 5, 4, 5};

struct QueueName
{
    const char* name;
    int32_t base;
};
// Names stay in upper case because ParseQueueName folds its input before comparing.
const QueueName kQueueNames[] = {
    {"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000},
};
} // namespace

PassLightMode FindPassLightMode(const char* text)
{
    for (int i = 0; i < kPassLightModeCount; ++i)
        if (StrICmp(text, kLightModeNames[i]) == 0)
            return i;
    return -1;
}

const char* GetPassLightModeName(PassLightMode mode)
{
    return mode >= 0 && mode < kPassLightModeCount ? kLightModeNames[mode] : "";
}

PassRenderPath GetLightModeRenderPath(PassLightMode mode)
{
    return mode >= 0 && mode < kPassLightModeCount ? kLightModePaths[mode] : kRenderPathNone;
}

bool LightModeMarksRenderPath(PassLightMode mode)
{
    return (mode >= 1 && mode <= 7) || mode == kPassLightModeDeferred;
}

bool ParseQueueName(const std::string& text, int32_t& out)
{
    std::string upper = text;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    for (const QueueName& queue : kQueueNames)
    {
        const size_t length = std::strlen(queue.name);
        if (upper.size() < length || upper.compare(0, length, queue.name) != 0)
            continue;
        if (upper.size() == length)
        {
            out = queue.base;
            return true;
        }
        const char* rest = upper.c_str() + length;
        char* end = nullptr;
        errno = 0;
        const long offset = std::strtol(rest, &end, 10);
        // No number follows the name, as in "GeometryFoo", so this entry does not fit.
        if (end == rest)
            continue;
        // An offset past the int range saturates rather than wrapping the queue.
        const long long sum = (long long)queue.base + (long long)offset;
        // "Transparent-5" gives 3000 - 5 = 2995. Text after the digits is not examined.
        out = int32_t(sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : sum);
        return true;
    }
    return false;
}

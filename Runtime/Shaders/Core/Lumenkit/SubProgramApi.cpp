// The sub-program API filter.
#include "Runtime/Shaders/Core/Lumenkit/SubProgramApi.h"

#include <cstring>

namespace
{
// Decides by case-sensitive substring search whether a named sub-program is for another API than
// the running renderer's. Eight renderer types test one fixed text; types 8, 11 and 17 test the
// installed names in g_Names, so these must be set first, or every non-null name counts as
// foreign.
constexpr int32_t kMaxNames = 10;
constinit const char* g_Names[kMaxNames] = {};
constinit int32_t g_NameCount = 0;

bool Contains(const char* name, const char* part)
{
    return std::strstr(name, part) != nullptr;
}
} // namespace

void SetDeviceShaderApiNames(const char* const* names, int32_t count)
{
    g_NameCount = 0;
    for (int32_t i = 0; names != nullptr && i < count && g_NameCount < kMaxNames; ++i)
        if (names[i] != nullptr)
            g_Names[g_NameCount++] = names[i];
}

bool IsSubProgramForOtherApi(int32_t rendererType, const char* name)
{
    if (name == nullptr)
        return false;
    switch (rendererType)
    {
    case 0:
        return !Contains(name, "opengl");
    case 1:
        return !Contains(name, "d3d9");
    case 2:
        return !Contains(name, "d3d11");
    case 3:
        return !Contains(name, "ps3");
    case 6:
        return !Contains(name, "xbox360");
    case 12:
        return !Contains(name, "psp2");
    case 13:
        return !Contains(name, "ps4");
    case 14:
        return !Contains(name, "xboxone");
    case 8:
    case 11:
    case 17:
        // One match is enough to keep it. With "gles " installed, "gles3 x" doesn't match, because
        // of the space.
        for (int32_t i = 0; i < g_NameCount; ++i)
            if (Contains(name, g_Names[i]))
                return false;
        return true;
    default:
        return false;
    }
}

#include "Runtime/Gfx/Backends/GLES/Caps/GLExtensionList.h"

#include <cstring>

bool ExtensionListContains(const char* list, const char* name)
{
    if (list == nullptr || name == nullptr || name[0] == '\0')
        return false;
    const size_t nameLength = std::strlen(name);
    // Walk the entries one by one; an entry is a run of characters other than spaces.
    const char* cursor = list;
    while (*cursor != '\0')
    {
        while (*cursor == ' ')
            ++cursor;
        const char* start = cursor;
        while (*cursor != '\0' && *cursor != ' ')
            ++cursor;
        const size_t length = size_t(cursor - start);
        if (length == nameLength && std::memcmp(start, name, nameLength) == 0)
            return true;
    }
    return false;
}

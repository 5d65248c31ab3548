/*
 * Makes one folder level with mkdir, counting EEXIST as success and logging any other error.
 */
#include "Tools/DataBuilder/BuilderFolders.h"

#include <cerrno>

#include <sys/stat.h>

#include "Runtime/Core/Logging/Log.h"

bool MakeBuilderFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST)
        return true;
    ErrorString("Data builder: cannot make the folder " + path);
    return false;
}

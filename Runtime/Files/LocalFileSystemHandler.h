// LocalFileSystemHandler: the handler of the device's own disk, with the special-folder queries.
#pragma once

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Files/FileSystemHandler.h"

/// The local-disk handler interface: the FileSystemHandler set plus the special-folder queries.
class LocalFileSystemHandler : public FileSystemHandler
{
public:
    /// The application's path.
    virtual LabelledString GetApplicationPath() = 0;
    /// The folder that holds the application.
    virtual LabelledString GetApplicationFolder() = 0;
    /// The data folder joined with "Managed".
    virtual LabelledString GetManagedFolder() = 0;
    /// The application folder joined with "Data".
    virtual LabelledString GetDataFolder() = 0;
    /// The folder for temporary caches.
    virtual LabelledString GetTemporaryCacheFolder() = 0;
    virtual LabelledString GetUserDataFolder() = 0;
    virtual LabelledString GetUserConfigFolder() = 0;
    /// Text of the last error; always empty on this platform.
    virtual LabelledString GetLastErrorText() = 0;
    virtual bool GetPlatformFlag() = 0;
};

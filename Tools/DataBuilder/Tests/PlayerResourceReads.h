// The default resources a test wrote, read as a player reads them: through the file system, the asynchronous
// reads and the persistent manager, each made here unless the test already has one, with the built-in
// resources' path remapped into the test's folder.
#pragma once

#include <string>

#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"

namespace DataBuilderTests
{
class PlayerResourceReads
{
public:
    /// False when the asynchronous reads cannot start.
    bool Start(const std::string& folder)
    {
        if (GetFileSystemPointer() == nullptr)
        {
            CreateFileSystem();
            m_OwnsFileSystem = true;
        }
        if (GetAsyncReadManager() == nullptr && !CreateAsyncReadManager())
            return false;
        if (GetPersistentManagerPtr() == nullptr)
            CreatePersistentManager();
        GetPersistentManager().SetPathRemap("library/quarn default resources",
                                            (folder + "/Data/quarn default resources").c_str());
        InitializeBuiltinResources();
        return true;
    }
    /// After the test's objects are gone.
    void Stop()
    {
        if (GetPersistentManagerPtr() != nullptr)
            DestroyPersistentManager();
        if (GetAsyncReadManager() != nullptr)
            DestroyAsyncReadManager();
        if (m_OwnsFileSystem)
            DestroyFileSystem();
        m_OwnsFileSystem = false;
    }

private:
    bool m_OwnsFileSystem = false;
};
} // namespace DataBuilderTests

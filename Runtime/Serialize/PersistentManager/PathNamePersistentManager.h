// PathNamePersistentManager: the persistent manager that names files by path strings.
#pragma once

#include <map>
#include <vector>

#include "Runtime/Serialize/PersistentManager/PersistentManager.h"

class PathNamePersistentManager : public PersistentManager
{
public:
    PathNamePersistentManager() = default;
    ~PathNamePersistentManager() override = default;

    /// Uses the record's path only.
    int32_t InsertFileIdentifier(const FileIdentifier& identifier, bool create) override;
    int32_t InsertPathName(const char* path, bool create) override;
    const char* GetPathName(int32_t fileIndex) override;
    LabelledString GetPathNameLabelled(int32_t fileIndex) override;

private:
    /// Byte order, shorter first on a common prefix, case-sensitive.
    std::map<LabelledString, int32_t, std::less<LabelledString>,
             stl_allocator<std::pair<const LabelledString, int32_t>, kMemSerialization>>
        m_PathIndex;
    std::vector<LabelledString, stl_allocator<LabelledString, kMemSerialization>> m_PathList;
};

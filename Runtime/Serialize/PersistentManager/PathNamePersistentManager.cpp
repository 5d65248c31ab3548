// PathNamePersistentManager: the path index and the path list.
#include "Runtime/Serialize/PersistentManager/PathNamePersistentManager.h"

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"

// Numbers files by path: a new path gets the next index, which is its position in m_PathList, and
// m_PathIndex leads from the path back to that index. Each new path also calls AddFileIndex, so
// the base class's slots and tables grow in step with the list. Nothing here removes a path, so an
// index keeps its meaning.
int32_t PathNamePersistentManager::InsertFileIdentifier(const FileIdentifier& identifier, bool create)
{
    return InsertPathName(identifier.pathName.c_str(), create);
}

int32_t PathNamePersistentManager::InsertPathName(const char* path, bool create)
{
    AutoLock lock(m_ManagerMutex);
    // A null path is treated as the empty one.
    LabelledString key(path != nullptr ? path : "");
    auto found = m_PathIndex.find(key);
    if (found != m_PathIndex.end())
        return found->second;
    if (!create)
        return -1;
    const int32_t index = int32_t(m_PathList.size());
    m_PathIndex.emplace(key, index);
    m_PathList.push_back(key);
    AddFileIndex();
    return index;
}

const char* PathNamePersistentManager::GetPathName(int32_t fileIndex)
{
    AutoLock lock(m_ManagerMutex);
    if (fileIndex < 0 || size_t(fileIndex) >= m_PathList.size())
        return "";
    return m_PathList[size_t(fileIndex)].c_str();
}

LabelledString PathNamePersistentManager::GetPathNameLabelled(int32_t fileIndex)
{
    AutoLock lock(m_ManagerMutex);
    if (fileIndex < 0 || size_t(fileIndex) >= m_PathList.size())
        return LabelledString();
    return m_PathList[size_t(fileIndex)];
}

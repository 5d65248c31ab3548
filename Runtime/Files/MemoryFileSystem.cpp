// MemoryFileSystem: the "mem:" prefix rules (claiming, absolute paths, last component).
#include "Runtime/Files/MemoryFileSystem.h"

#include <cstring>

#include "Runtime/Core/Utilities/PathNameUtility.h"

MemoryFileSystem::MemoryFileSystem(const char* prefix) : m_Prefix(prefix != nullptr ? prefix : "")
{
    if (!m_Prefix.empty() && m_Prefix.back() == '/')
        m_Prefix.pop_back();
}

bool MemoryFileSystem::ReadAt(FileEntry&, uint64_t, uint64_t, void*, uint64_t& bytesRead)
{
    bytesRead = 0;
    return false;
}

bool MemoryFileSystem::Read(FileEntry&, uint64_t, void*, uint64_t& bytesRead)
{
    bytesRead = 0;
    return false;
}

bool MemoryFileSystem::WriteAt(FileEntry&, uint64_t, uint64_t, const void*, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool MemoryFileSystem::Write(FileEntry&, uint64_t, const void*, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool MemoryFileSystem::HandlesPath(const char* path)
{
    return path != nullptr && !m_Prefix.empty() && std::strstr(path, m_Prefix.c_str()) != nullptr;
}

LabelledString MemoryFileSystem::ToAbsolutePath(const char* path)
{
    return JoinPath(m_Prefix, path != nullptr ? path : "");
}

bool MemoryFileSystem::IsAbsolutePath(const char* path)
{
    return path != nullptr && !m_Prefix.empty() && std::strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

const char* MemoryFileSystem::GetLastComponent(const char* path)
{
    if (path == nullptr)
        return nullptr;
    if (const char* slash = std::strrchr(path, '/'))
        return slash + 1;
    if (const char* backslash = std::strrchr(path, '\\'))
        return backslash + 1;
    return path;
}

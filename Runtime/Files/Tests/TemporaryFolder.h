// A fresh temporary folder for tests that touch the disk, removed with everything in it afterwards.
#pragma once

#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        const char* root = getenv("TMPDIR");
        std::string pattern = std::string(root != nullptr && root[0] != '\0' ? root : "/tmp") + "/quarn-test-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
            m_Path = pattern;
    }
    ~TemporaryFolder()
    {
        if (!m_Path.empty())
            nftw(m_Path.c_str(), &RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    bool IsValid() const { return !m_Path.empty(); }
    const std::string& Path() const { return m_Path; }
    /// The folder joined with `name`.
    std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

    /// Writes `contents` to the file `name` below the folder; its full path.
    std::string WriteFile(const std::string& name, const std::string& contents) const
    {
        const std::string path = *this / name;
        if (FILE* file = fopen(path.c_str(), "wb"))
        {
            fwrite(contents.data(), 1, contents.size(), file);
            fclose(file);
        }
        return path;
    }
    /// The whole file `path`, or "<missing>" when it cannot be read.
    static std::string ReadFile(const std::string& path)
    {
        FILE* file = fopen(path.c_str(), "rb");
        if (file == nullptr)
            return "<missing>";
        std::string text;
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0)
            text.append(buffer, got);
        fclose(file);
        return text;
    }

private:
    static int RemoveOne(const char* path, const struct stat*, int, struct FTW*)
    {
        remove(path);
        return 0;
    }

    std::string m_Path;
};

// Test support for written archives: mounting one under "archive:/" and reading its files back, random
// bytes that do not compress, and a log capture.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Files/Archive/ArchiveFileSystem.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"

/// The contents of the named files of the archive at `archivePath`, read through "archive:/<prefix><name>";
/// a file that cannot be opened maps to "<missing>".
inline std::map<std::string, std::string> ReadBackArchive(const std::string& archivePath,
                                                          const std::vector<std::string>& names)
{
    std::map<std::string, std::string> out;
    ArchiveFileSystem fs("archive:/");
    GetFileSystem().MountHandler(&fs);
    if (!fs.MountArchive(archivePath.c_str(), "CAB/"))
    {
        GetFileSystem().UnmountHandler(&fs);
        return out;
    }
    for (const std::string& name : names)
    {
        FileAccessor file;
        const std::string path = "archive:/CAB/" + name;
        if (!file.Open(path.c_str(), kFileOpenRead))
        {
            out[name] = "<missing>";
            continue;
        }
        std::string data(size_t(file.Size()), '\0');
        uint64_t got = 0;
        if (!file.Read(data.size(), data.data(), got) || got != data.size())
            data = "<short read>";
        file.Close();
        out[name] = data;
    }
    GetFileSystem().UnmountHandler(&fs);
    return out;
}

/// Bytes that no codec makes smaller.
inline std::string RandomData(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    std::string s(size, '\0');
    for (char& c : s)
        c = char(random());
    return s;
}

inline std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (FILE* file = fopen(path.c_str(), "rb"))
    {
        uint8_t buffer[65536];
        size_t got = 0;
        while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + got);
        fclose(file);
    }
    return bytes;
}

/// Collects console output while alive.
class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        Text().clear();
        SetConsolePrintHook(&Hook);
    }
    ~ConsoleCapture() { SetConsolePrintHook(nullptr); }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    static std::string& Text()
    {
        static std::string text;
        return text;
    }

private:
    static int Hook(int, const char* format, va_list args)
    {
        char buffer[4096];
        vsnprintf(buffer, sizeof(buffer), format, args);
        Text() += buffer;
        return 0;
    }
};

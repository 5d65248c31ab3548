// Test support for written archives: mounting one under "archive:/" and reading its files back (in one go
// or backwards in pieces), random bytes that do not compress, and a log capture.
#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Files/Archive/ArchiveFileSystem.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"

/// Mounts the archive at `archivePath` under "archive:/CAB/" while alive.
class ScopedArchiveMount
{
public:
    explicit ScopedArchiveMount(const std::string& archivePath) : m_FileSystem("archive:/")
    {
        GetFileSystem().MountHandler(&m_FileSystem);
        m_Mounted = m_FileSystem.MountArchive(archivePath.c_str(), "CAB/");
    }
    ~ScopedArchiveMount() { GetFileSystem().UnmountHandler(&m_FileSystem); }
    ScopedArchiveMount(const ScopedArchiveMount&) = delete;
    ScopedArchiveMount& operator=(const ScopedArchiveMount&) = delete;

    bool IsMounted() const { return m_Mounted; }
    static std::string PathOf(const std::string& name) { return "archive:/CAB/" + name; }

private:
    ArchiveFileSystem m_FileSystem;
    bool m_Mounted = false;
};

/// The contents of the named files of the archive at `archivePath`, read through "archive:/CAB/<name>";
/// a file that cannot be opened maps to "<missing>".
inline std::map<std::string, std::string> ReadBackArchive(const std::string& archivePath,
                                                          const std::vector<std::string>& names)
{
    std::map<std::string, std::string> out;
    ScopedArchiveMount mount(archivePath);
    if (!mount.IsMounted())
        return out;
    for (const std::string& name : names)
    {
        FileAccessor file;
        if (!file.Open(ScopedArchiveMount::PathOf(name).c_str(), kFileOpenRead))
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
    return out;
}

/// Like ReadBackArchive, but with all the named files open at once and read backwards: `piece`-byte pieces
/// from the last to the first, each at its own position, the files taking turns piece by piece.
inline std::map<std::string, std::string> ReadBackArchiveBackwards(const std::string& archivePath,
                                                                   const std::vector<std::string>& names, size_t piece)
{
    std::map<std::string, std::string> out;
    ScopedArchiveMount mount(archivePath);
    if (!mount.IsMounted())
        return out;
    std::vector<std::unique_ptr<FileAccessor>> files;
    size_t pieces = 0;
    for (const std::string& name : names)
    {
        auto file = std::make_unique<FileAccessor>();
        if (!file->Open(ScopedArchiveMount::PathOf(name).c_str(), kFileOpenRead))
        {
            out[name] = "<missing>";
            files.push_back(nullptr);
            continue;
        }
        out[name] = std::string(size_t(file->Size()), '\0');
        pieces = std::max(pieces, (out[name].size() + piece - 1) / piece);
        files.push_back(std::move(file));
    }
    for (size_t k = pieces; k-- > 0;)
    {
        for (size_t i = 0; i < names.size(); ++i)
        {
            std::string& data = out[names[i]];
            const size_t at = k * piece;
            if (files[i] == nullptr || at >= data.size())
                continue;
            const size_t want = std::min(piece, data.size() - at);
            uint64_t got = 0;
            if (!files[i]->ReadAt(at, want, data.data() + at, got) || got != want)
            {
                data = "<short read at " + std::to_string(at) + ">";
                files[i].reset();
            }
        }
    }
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

// Test support for the asynchronous read and cached reader tests: a scratch folder on disk and a
// capture of the messages logged meanwhile (from any thread).
#pragma once

#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"

/// A fresh folder under $TMPDIR (or /tmp), removed with its contents.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        const char* root = getenv("TMPDIR");
        std::string pattern = std::string(root != nullptr && root[0] != '\0' ? root : "/tmp") + "/quarn-read-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
            m_Path = pattern;
    }
    ~ScratchFolder()
    {
        if (!m_Path.empty())
            nftw(m_Path.c_str(), &RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool IsValid() const { return !m_Path.empty(); }
    std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

    /// Writes `bytes` to `name` in the folder and returns its path.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        const std::string path = *this / name;
        if (FILE* file = fopen(path.c_str(), "wb"))
        {
            if (!bytes.empty())
                fwrite(bytes.data(), 1, bytes.size(), file);
            fclose(file);
        }
        return path;
    }

private:
    static int RemoveOne(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }
    std::string m_Path;
};

/// Bytes 0..count-1 of a recognisable pattern that differs between neighbouring blocks.
inline std::vector<uint8_t> PatternBytes(size_t count, uint32_t seed = 7)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = uint8_t((i * 31 + seed + i / 64) & 0xFF);
    return bytes;
}

struct LoggedMessage
{
    std::string text;
    int32_t mode;
};

/// Records every message logged while it exists.
class LogCapture
{
public:
    LogCapture()
    {
        Messages().clear();
        SetLogPreprocessHook(&Record);
    }
    ~LogCapture() { SetLogPreprocessHook(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LoggedMessage> Take()
    {
        std::lock_guard<std::mutex> lock(Lock());
        std::vector<LoggedMessage> taken;
        taken.swap(Messages());
        return taken;
    }

    /// How many messages equal `text`.
    size_t Count(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(Lock());
        size_t count = 0;
        for (const LoggedMessage& message : Messages())
            count += message.text == text ? 1 : 0;
        return count;
    }

private:
    static std::mutex& Lock()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<LoggedMessage>& Messages()
    {
        static std::vector<LoggedMessage> messages;
        return messages;
    }
    static void Record(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t mode,
                       int32_t)
    {
        std::lock_guard<std::mutex> lock(Lock());
        Messages().push_back({message, mode});
    }
};

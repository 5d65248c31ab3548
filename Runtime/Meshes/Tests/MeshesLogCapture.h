// Records the messages logged while a capture exists (one capture at a time, main thread).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Runtime/Core/Logging/Log.h"

namespace MeshesTests
{
class LogCapture
{
public:
    LogCapture()
    {
        Messages().clear();
        Messages().reserve(64);
        SetLogPreprocessHook(&Record);
    }
    ~LogCapture() { SetLogPreprocessHook(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// The texts and context instance IDs logged so far.
    const std::vector<std::pair<std::string, int32_t>>& Logged() const { return Messages(); }
    size_t Count(const std::string& text) const
    {
        size_t count = 0;
        for (const auto& message : Messages())
            count += message.first == text ? 1 : 0;
        return count;
    }
    void Clear() { Messages().clear(); }

private:
    static std::vector<std::pair<std::string, int32_t>>& Messages()
    {
        static std::vector<std::pair<std::string, int32_t>> messages;
        return messages;
    }
    static void Record(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t,
                       int32_t instanceID)
    {
        // The allocator may itself log (about the address range it tracks) while the record grows: its messages
        // are not the code under test's.
        static bool recording = false;
        if (recording || std::string_view(message).starts_with("Using memoryadresses"))
            return;
        recording = true;
        Messages().emplace_back(message, instanceID);
        recording = false;
    }
};
} // namespace MeshesTests

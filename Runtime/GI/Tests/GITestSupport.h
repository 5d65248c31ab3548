// What the GI tests share: the messages logged while a capture lives, and hashes made from one byte.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Math/Hash128.h"

class GILogCapture
{
public:
    GILogCapture()
    {
        Messages().clear();
        GetEngineEventCallbacks().logMessage.Register(&Collect);
    }
    ~GILogCapture() { GetEngineEventCallbacks().logMessage.Unregister(&Collect); }
    GILogCapture(const GILogCapture&) = delete;
    GILogCapture& operator=(const GILogCapture&) = delete;

    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }
    static bool Contains(const std::string& text)
    {
        for (const std::string& m : Messages())
            if (m.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    static void Collect(const char* message, const char*, LogType, bool)
    {
        Messages().emplace_back(message != nullptr ? message : "");
    }
};

/// A hash whose first byte is `first` and whose second is `second`.
inline Hash128 MakeHash(uint8_t first, uint8_t second = 0)
{
    Hash128 hash;
    hash.bytes[0] = first;
    hash.bytes[1] = second;
    return hash;
}

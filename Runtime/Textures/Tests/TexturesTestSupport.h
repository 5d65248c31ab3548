// What the texture tests share: the log messages logged while a capture lives.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"

class TextureLogCapture
{
public:
    TextureLogCapture()
    {
        // Cleared on entry rather than on exit, so each capture starts empty.
        Messages().clear();
        GetEngineEventCallbacks().logMessage.Register(&Collect);
    }
    ~TextureLogCapture() { GetEngineEventCallbacks().logMessage.Unregister(&Collect); }
    // A copy's destructor would unregister the callback while the first capture still lives.
    TextureLogCapture(const TextureLogCapture&) = delete;
    TextureLogCapture& operator=(const TextureLogCapture&) = delete;

    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }
    bool Contains(const std::string& text) const
    {
        for (const std::string& m : Messages())
            if (m.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    // Static, so that it can be registered as a plain function; it therefore reaches the list
    // through the static Messages().
    static void Collect(const char* message, const char*, LogType, bool)
    {
        // A null message is kept as an empty string, so it still counts.
        Messages().emplace_back(message != nullptr ? message : "");
    }
};

#include "Runtime/Lighting/Tests/LightingTestSupport.h"

#include <algorithm>

#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"

namespace
{
std::vector<std::string> gLightingLogged;

void CollectLightingLog(const char* message, const char*, LogType, bool)
{
    gLightingLogged.emplace_back(message != nullptr ? message : "");
}
} // namespace

LightingLogCapture::LightingLogCapture()
{
    gLightingLogged.clear();
    GetEngineEventCallbacks().logMessage.Register(&CollectLightingLog);
}

LightingLogCapture::~LightingLogCapture()
{
    GetEngineEventCallbacks().logMessage.Unregister(&CollectLightingLog);
}

int LightingLogCapture::Count(const std::string& text) const
{
    return int(std::count_if(gLightingLogged.begin(), gLightingLogged.end(),
                             [&](const std::string& message) { return message.find(text) != std::string::npos; }));
}

void LightingLogCapture::Clear()
{
    gLightingLogged.clear();
}

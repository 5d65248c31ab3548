// WebFileDownloader: a file downloader with a REST client of its own, as the service handler queues them for
// the files scripts save from a server: it keeps the file name, the answer's entity tag, whether the file
// changed, and the script method (and the object it runs on) told when the download ends.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Objects/Services/ScriptingTypes.h"
#include "Runtime/Scripting/Core/ScriptingGCHandle.h"
#include "Runtime/Services/Cloud/RestClient.h"

namespace QuarnEngine::CloudWebService
{
template <typename Client, typename HeaderMap> class WebFileDownloader : public RestFileDownloader
{
public:
    WebFileDownloader() { m_Client.SetDownloader(this); }
    /// Lets the callback object go.
    ~WebFileDownloader() override { SetCallback(nullptr, std::string()); }
    WebFileDownloader(const WebFileDownloader&) = delete;
    WebFileDownloader& operator=(const WebFileDownloader&) = delete;

    /// Keeps `path` as the file name too, then the file downloader's destination.
    bool SetDestination(const std::string& path) override
    {
        m_FileName = path;
        return RestFileDownloader::SetDestination(path);
    }

    Client& GetClient() { return m_Client; }
    const HeaderMap& GetRequestHeaders() const { return m_Client.GetRequestHeaders(); }

    void SetFileName(const std::string& name) { m_FileName = name; }
    const std::string& GetFileName() const { return m_FileName; }
    void SetEntityTag(const std::string& tag) { m_EntityTag = tag; }
    const std::string& GetEntityTag() const { return m_EntityTag; }
    void SetChanged(bool changed) { m_Changed = changed; }
    bool IsChanged() const { return m_Changed; }

    /// The object the method runs on, kept alive until the download is destroyed (null lets it go).
    void SetCallback(ScriptingObjectPtr object, const std::string& method)
    {
        if (m_CallbackHandle != 0)
            FreeScriptingGCHandle(m_CallbackHandle);
        m_CallbackHandle = object != nullptr ? NewScriptingGCHandle(object) : 0;
        m_CallbackMethod = method;
    }
    ScriptingObjectPtr GetCallbackObject() const { return GetScriptingGCHandleTarget(m_CallbackHandle); }
    const std::string& GetCallbackMethod() const { return m_CallbackMethod; }

private:
    Client m_Client;
    std::string m_EntityTag;
    bool m_Changed = true;
    ScriptingGCHandle m_CallbackHandle = 0;
    std::string m_CallbackMethod;
    std::string m_FileName;
};
} // namespace QuarnEngine::CloudWebService

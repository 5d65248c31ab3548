// The base library's JSON reader and the analytics client's readers of it fed arbitrary bytes. The first byte
// picks the reader: 0 reads the text and checks that what it wrote reads back to the same text; 1 applies it
// as a remote configuration, whose fields stay within their types whatever it holds; 2 opens it as the values
// file and reads and writes its entries. Nesting is bounded, so no text recurses deeply or grows without end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Library/Json.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Scripting/Core/ScriptingFinalizers.h"
#include "Runtime/Scripting/Core/ScriptingLiveness.h"
#include "Runtime/Scripting/Core/ScriptingThreads.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "fuzz/FuzzRuntime.h"

// The target makes no keyboard, notification or 2D physics call: the engine API's start registers no stand-ins.
void EngineApiTests::RegisterKeyboardStandIns() {}
void EngineApiTests::RegisterNotificationStandIns() {}
void EngineApiTests::RegisterPhysics2DStandIns() {}

namespace
{
namespace QE = QuarnEngine;

void Start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartFuzzRuntime(true);
    EngineApiTests::StartEngineApi();
    if (ScriptingDomainPtr domain = GetScriptingDomain())
        AttachScriptingThread(domain);
}

void RoundTrip(const std::string& text)
{
    tollan::Object* value = nullptr;
    if (!tollan::ParseJson(text, &value))
    {
        if (value != nullptr)
            __builtin_trap();
        return;
    }
    std::string written;
    tollan::AppendJson(written, value);
    tollan::Object* again = nullptr;
    if (!tollan::ParseJson(written, &again))
        __builtin_trap();
    std::string rewritten;
    tollan::AppendJson(rewritten, again);
    if (rewritten != written)
        __builtin_trap();
}

void ApplyConfig(tollan::String* text)
{
    auto* info = static_cast<QE::AnalyticsPlatformInfo*>(tollan::NewObject(QE::AnalyticsPlatformInfo::ManagedClass()));
    info->Construct();
    auto* config = static_cast<QE::AnalyticsSessionConfig*>(tollan::NewObject(QE::AnalyticsSessionConfig::ManagedClass()));
    config->Construct(info, nullptr, nullptr);
    config->Apply(text);
    if (config->get_eventUrl() == nullptr || config->get_retryIntervals().Get() == nullptr)
        __builtin_trap();
}

void ReadValues(tollan::String* text)
{
    auto* store = static_cast<QE::JsonValueStore*>(tollan::NewObject(QE::JsonValueStore::ManagedClass()));
    store->ConstructFromText(text);
    for (const char* key : {"install_id", "session_id", "last_active", "birth_year", "config_tag", "a"})
    {
        tollan::String* name = tollan::NewString(key);
        store->GetString(name, nullptr);
        store->GetLong(name, 0);
        store->GetInt(name, -1);
        store->GetBool(name, false);
        store->GetStringList(name, nullptr);
        store->GetIntArray(name, nullptr);
        if (QE::JsonValueStore* nested = store->GetStore(name).Get())
            nested->GetInt(name, 0);
        store->Set(name, name, false);
    }
    store->SetAll(store->get_values(), false);
    if (tollan::WriteJson(store->get_values().Get()) == nullptr)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Start();
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try
    {
        switch (data[0] % 3)
        {
        case 0:
            RoundTrip(text);
            break;
        case 1:
            ApplyConfig(tollan::NewStringWithLength(text.data(), text.size()));
            break;
        default:
            ReadValues(tollan::NewStringWithLength(text.data(), text.size()));
            break;
        }
    }
    catch (const tollan::ManagedException&)
    {
        // A managed exception is the client's answer to a value it cannot take: reported, not a fault.
    }
    static unsigned inputs = 0;
    if (++inputs % 256 == 0)
    {
        CollectScriptingGarbage();
        RunPendingScriptingFinalizers();
    }
    return 0;
}

// The cloud service's managed logic: construction asks the engine for the handler of its kind, disposal and
// finalization let it go (a second time does nothing), and the header dictionaries go to the engine as one
// array of keys each followed by its value. The configuration record is plain fields behind properties.
#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Library/Collections.h"
#include "ScriptingAPI/Core/RuntimeRaise.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
using Headers = tollan::Dictionary<tollan::String*, tollan::String*>;

/// Null for a null dictionary; else its entries in the order they were added, key then value. A null value
/// is the runtime's null reference, as its text conversion would raise.
tollan::Array* Flatten(Headers* headers)
{
    if (headers == nullptr)
        return nullptr;
    tollan::Array* flat = tollan::NewArray(tollan::GetCoreClasses().string, 2 * int64_t(headers->GetCount()));
    auto* entries = reinterpret_cast<Headers::Entry*>(tollan::GetArrayData(headers->_entries));
    int64_t next = 0;
    for (int32_t i = 0; i < headers->_count; ++i)
    {
        if (entries[i].hashCode < 0)
            continue;
        if (entries[i].value == nullptr)
            RaiseRuntimeNullReference();
        *static_cast<tollan::Object**>(tollan::GetArrayElementAddress(flat, next++)) = entries[i].key;
        *static_cast<tollan::Object**>(tollan::GetArrayElementAddress(flat, next++)) = entries[i].value;
    }
    return flat;
}
} // namespace

void CloudServiceConfig::Construct() {}
int32_t CloudServiceConfig::get_maxEventsPerRequest() { return m_MaxEventsPerRequest; }
void CloudServiceConfig::set_maxEventsPerRequest(int32_t value) { m_MaxEventsPerRequest = value; }
int32_t CloudServiceConfig::get_sessionExpirySeconds() { return m_SessionExpirySeconds; }
void CloudServiceConfig::set_sessionExpirySeconds(int32_t value) { m_SessionExpirySeconds = value; }
int32_t CloudServiceConfig::get_maxContinuousRequests() { return m_MaxContinuousRequests; }
void CloudServiceConfig::set_maxContinuousRequests(int32_t value) { m_MaxContinuousRequests = value; }
int32_t CloudServiceConfig::get_continuousPauseSeconds() { return m_ContinuousPauseSeconds; }
void CloudServiceConfig::set_continuousPauseSeconds(int32_t value) { m_ContinuousPauseSeconds = value; }
tollan::String* CloudServiceConfig::get_headerKey() { return m_HeaderKey; }
void CloudServiceConfig::set_headerKey(tollan::String* value) { m_HeaderKey = value; }
tollan::String* CloudServiceConfig::get_eventsKey() { return m_EventsKey; }
void CloudServiceConfig::set_eventsKey(tollan::String* value) { m_EventsKey = value; }
tollan::String* CloudServiceConfig::get_eventUrl() { return m_EventUrl; }
void CloudServiceConfig::set_eventUrl(tollan::String* value) { m_EventUrl = value; }
tollan::ArrayRef<int32_t> CloudServiceConfig::get_retryIntervals() { return m_RetryIntervals; }
void CloudServiceConfig::set_retryIntervals(tollan::ArrayRef<int32_t> value) { m_RetryIntervals = value; }

void CloudService::Construct(CloudServiceType serviceType)
{
    InternalCreate(serviceType);
}

void CloudService::Dispose()
{
    InternalDestroy();
}

void CloudService::Finalize()
{
    InternalDestroy();
}

bool CloudService::StartEventDispatcher(tollan::Ref<CloudServiceConfig> serviceConfig, tollan::Ref<Headers> headers)
{
    return InternalStartEventDispatcher(serviceConfig, tollan::ArrayRef<tollan::String*>(Flatten(headers.Get())));
}

bool CloudService::SaveFileFromServer(tollan::String* fileName, tollan::String* url, tollan::Ref<Headers> headers,
                                      tollan::Object* callbackTarget, tollan::String* callbackMethodName)
{
    if (callbackMethodName == nullptr)
        callbackMethodName = tollan::NewString("");
    return InternalSaveFileFromServer(fileName, url, tollan::ArrayRef<tollan::String*>(Flatten(headers.Get())),
                                      callbackTarget, callbackMethodName);
}
} // namespace QuarnEngine

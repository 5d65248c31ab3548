// The cloud service's internal calls: each managed object holds one reference to the handler of its kind in
// its first field. Arguments are checked first, then the handler; each failed check raises
// System.NullReferenceException with its own message. Strings are copied to UTF-8 before the handler runs.
#include "Runtime/Services/Bindings/ServicesBindings.h"

#include <cstdint>
#include <string>
#include <utility>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Field.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Scripting/Bindings/Conventions/ManagedHandle.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingExceptions.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"
#include "Runtime/Services/Cloud/CloudServiceHandler.h"
#include "Runtime/Services/Cloud/CloudWebServicesManager.h"

namespace CloudServiceCalls
{
using QuarnEngine::CloudWebService::CloudServiceConfig;
using QuarnEngine::CloudWebService::CloudServiceHandler;
using QuarnEngine::CloudWebService::EventRecord;
using QuarnEngine::CloudWebService::WWWRestHeaderMap;

// Builds the full registered name by literal concatenation: "QueueEvent" becomes
// "QuarnEngine.Cloud.Service.CloudService::QueueEvent".
#define QUARN_CLOUD_SERVICE(member) "QuarnEngine.Cloud.Service.CloudService::" member

// The reference is borrowed from the managed object's own count. It is good for the length of one
// call and must not be stored, because InternalDestroy may release the handler.
CloudServiceHandler& Handler(ScriptingObjectPtr self)
{
    return *GetHandleRecordOrThrow<CloudServiceHandler>(self, "CloudServiceHandler has already been destroyed");
}

// The message goes through "%s", so a percent sign in it is never read as a format. An empty
// string passes; only null raises.
std::string Required(ScriptingStringPtr text, const char* message)
{
    if (text == nullptr)
        RaiseNullException("%s", message);
    return ScriptingStringToUTF8(text);
}

/// The pairs of a flat array: elements 0 and 1, 2 and 3, …; an odd last element is left out.
WWWRestHeaderMap HeaderPairs(ScriptingArrayPtr flat)
{
    WWWRestHeaderMap headers;
    const int32_t length = flat != nullptr ? GetScriptingArrayLength(flat) : 0;
    // Testing `i + 1` keeps the value's index inside the array. With length 5 the loop reads pairs
    // 0-1 and 2-3, then stops at i = 4 because 5 < 5 is false. A name given twice keeps its later
    // value, and a null array gives no headers.
    for (int32_t i = 0; i + 1 < length; i += 2)
        headers[ScriptingStringToUTF8(static_cast<ScriptingStringPtr>(GetScriptingArrayObjectElement(flat, i)))] =
            ScriptingStringToUTF8(static_cast<ScriptingStringPtr>(GetScriptingArrayObjectElement(flat, i + 1)));
    return headers;
}

/// The field's address in the managed configuration; null when its class has no such field.
void* FieldOf(ScriptingObjectPtr config, const char* name)
{
    // The offset counts from the start of the object, so it is added to the object's own address
    // as bytes. The pointer is used at once and not kept.
    tollan::Object* object = static_cast<tollan::Object*>(config);
    const tollan::Field* field = tollan::FindField(tollan::GetObjectClass(object), name);
    return field != nullptr ? reinterpret_cast<char*>(object) + tollan::GetFieldOffset(field) : nullptr;
}

// `value` is left alone when the class lacks the field, so the caller's earlier setting stands.
// The field is read as 32 unsigned bits, so a managed -1 arrives as 4294967295.
void ReadInteger(ScriptingObjectPtr config, const char* name, uint32_t& value)
{
    if (void* field = FieldOf(config, name))
        value = *static_cast<uint32_t*>(field);
}

void ReadText(ScriptingObjectPtr config, const char* name, std::string& value)
{
    // The field holds a reference to a string, hence the extra dereference before the copy to
    // UTF-8.
    if (void* field = FieldOf(config, name))
        value = ScriptingStringToUTF8(*static_cast<ScriptingStringPtr*>(field));
}

/// The managed configuration read field by field over the handler's record (null strings read as empty
/// text, a null array as no intervals).
CloudServiceConfig ReadConfig(ScriptingObjectPtr managed, const CloudServiceConfig& current)
{
    // Starting from the handler's current record means that a managed class without one of these
    // fields keeps the value already in force.
    CloudServiceConfig config = current;
    ReadInteger(managed, "m_MaxEventsPerRequest", config.maxEventsPerRequest);
    ReadInteger(managed, "m_SessionExpirySeconds", config.sessionExpirySeconds);
    ReadInteger(managed, "m_MaxContinuousRequests", config.maxContinuousRequests);
    ReadInteger(managed, "m_ContinuousPauseSeconds", config.continuousPauseSeconds);
    ReadText(managed, "m_HeaderKey", config.headerKey);
    ReadText(managed, "m_EventsKey", config.eventsKey);
    ReadText(managed, "m_EventUrl", config.eventUrl);
    if (void* field = FieldOf(managed, "m_RetryIntervals"))
    {
        ScriptingArrayPtr intervals = *static_cast<ScriptingArrayPtr*>(field);
        // Cleared only when the field exists. A missing field keeps the old intervals, while a
        // null or empty array leaves none.
        config.retryIntervals.clear();
        const int32_t count = intervals != nullptr ? GetScriptingArrayLength(intervals) : 0;
        // The 4 is the element size in bytes and must agree with the int32_t read. Intervals {5,
        // 30} are copied in that order.
        for (int32_t i = 0; i < count; ++i)
            config.retryIntervals.push_back(*static_cast<int32_t*>(GetScriptingArrayElementAddress(intervals, i, 4)));
    }
    return config;
}

// Binds the managed object to the manager's handler for `type`. On failure it only logs and leaves
// the object's handle as it was, so scripts learn of it from the exception that their next call
// raises.
void InternalCreate(ScriptingObjectPtr self, int32_t type)
{
    CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr();
    CloudServiceHandler* handler = manager != nullptr ? manager->GetOrCreateHandler(type) : nullptr;
    if (handler == nullptr)
    {
        LogMessageAt("Unable to initialize CloudServiceHandler", 37, kLogModeError);
        return;
    }
    // This reference belongs to the managed object, and InternalDestroy gives it back. It is taken
    // before the handle is stored, so a stored handle is always a counted one.
    handler->AddRef();
    SetHandleRecord(self, handler);
}

void InternalDestroy(ScriptingObjectPtr self)
{
    // Uses the lookup that does not raise, so destroying an object twice, or one whose creation
    // failed, does nothing.
    if (auto* handler = static_cast<CloudServiceHandler*>(GetHandleRecord(self)))
    {
        // The handle is cleared before the release, since Release may delete the handler. If this
        // was the last reference, the handler's destructor also shuts the service down and waits
        // here for the worker's queued jobs.
        SetHandleRecord(self, nullptr);
        handler->Release();
    }
}

bool Initialize(ScriptingObjectPtr self, ScriptingStringPtr projectId)
{
    // Copied before Handler runs, so with both a null id and a destroyed handler the exception
    // names the id. The other calls with required text keep this order.
    const std::string id = Required(projectId, "ProjectId is null");
    return Handler(self).Initialize(id);
}

bool StartEventHandler(ScriptingObjectPtr self, ScriptingStringPtr sessionInfo, int32_t maxEvents, int32_t maxAge)
{
    const std::string session = Required(sessionInfo, "sessionInfo is null");
    return Handler(self).StartEventHandler(session, maxEvents, maxAge);
}

bool PauseEventHandler(ScriptingObjectPtr self, bool flush)
{
    return Handler(self).PauseEventHandler(flush);
}

bool StopEventHandler(ScriptingObjectPtr self)
{
    return Handler(self).StopEventHandler();
}

bool InternalStartEventDispatcher(ScriptingObjectPtr self, ScriptingObjectPtr config, ScriptingArrayPtr headers)
{
    // The headers may be null, which means none, but the configuration may not.
    if (config == nullptr)
        RaiseNullException("serviceConfig is null");
    // The handler is resolved first because its present configuration is the base that ReadConfig
    // writes over.
    CloudServiceHandler& handler = Handler(self);
    return handler.StartEventDispatcher(ReadConfig(config, handler.GetConfig()), HeaderPairs(headers));
}

bool PauseEventDispatcher(ScriptingObjectPtr self)
{
    return Handler(self).PauseEventDispatcher();
}

bool StopEventDispatcher(ScriptingObjectPtr self)
{
    return Handler(self).StopEventDispatcher();
}

void ResetNetworkRetryIndex(ScriptingObjectPtr self)
{
    Handler(self).ResetNetworkRetryIndex();
}

bool QueueEvent(ScriptingObjectPtr self, ScriptingStringPtr eventData, uint32_t flags)
{
    std::string text = Required(eventData, "eventData is null");
    // Resolved before the event is created, so a raise here leaves no event behind without its
    // release.
    CloudServiceHandler& handler = Handler(self);
    EventRecord* event = EventRecord::Create(std::move(text), flags);
    const bool queued = handler.QueueEvent(event);
    // Drops the reference that came with Create, whether or not the event was queued. A queued
    // event lives on through the reference the event handler took; a refused one has no other
    // holder here.
    event->Release();
    return queued;
}

// Only the file name and the address are required. A null callback or an empty method name still
// downloads the file, but no script is called when it ends. True means the download was queued,
// not that it has finished.
bool InternalSaveFileFromServer(ScriptingObjectPtr self, ScriptingStringPtr fileName, ScriptingStringPtr url,
                                ScriptingArrayPtr headers, ScriptingObjectPtr callback, ScriptingStringPtr method)
{
    const std::string name = Required(fileName, "fileName is null");
    const std::string address = Required(url, "url is null");
    CloudServiceHandler& handler = Handler(self);
    return handler.SaveFileFromServer(name, address, HeaderPairs(headers), callback, ScriptingStringToUTF8(method));
}

bool SaveFile(ScriptingObjectPtr self, ScriptingStringPtr fileName, ScriptingStringPtr data)
{
    const std::string name = Required(fileName, "fileName is null");
    // Empty text is allowed and empties the file; only null raises.
    const std::string text = Required(data, "data is null");
    return Handler(self).SaveFile(name, text);
}

ScriptingStringPtr RestoreFile(ScriptingObjectPtr self, ScriptingStringPtr fileName)
{
    const std::string name = Required(fileName, "fileName is null");
    std::string text;
    // Null tells scripts that nothing was read. That covers a refused name, a file that cannot be
    // opened, and an empty file, for which the handler also answers false.
    if (!Handler(self).RestoreFile(name, text))
        return nullptr;
    // The length is passed along so that zero bytes inside the file do not cut the text short.
    return CreateScriptingStringWithLength(text.data(), text.size());
}

ScriptingStringPtr get_serviceFolderName(ScriptingObjectPtr self)
{
    return CreateScriptingString(Handler(self).GetServiceFolder().c_str());
}

// Every name must match a managed declaration whose parameters agree with the function's, as the
// address is registered without any wrapper here.
void Register()
{
    RegisterBinding(QUARN_CLOUD_SERVICE("InternalCreate"), &InternalCreate);
    RegisterBinding(QUARN_CLOUD_SERVICE("InternalDestroy"), &InternalDestroy);
    RegisterBinding(QUARN_CLOUD_SERVICE("Initialize"), &Initialize);
    RegisterBinding(QUARN_CLOUD_SERVICE("StartEventHandler"), &StartEventHandler);
    RegisterBinding(QUARN_CLOUD_SERVICE("PauseEventHandler"), &PauseEventHandler);
    RegisterBinding(QUARN_CLOUD_SERVICE("StopEventHandler"), &StopEventHandler);
    RegisterBinding(QUARN_CLOUD_SERVICE("InternalStartEventDispatcher"), &InternalStartEventDispatcher);
    RegisterBinding(QUARN_CLOUD_SERVICE("PauseEventDispatcher"), &PauseEventDispatcher);
    RegisterBinding(QUARN_CLOUD_SERVICE("StopEventDispatcher"), &StopEventDispatcher);
    RegisterBinding(QUARN_CLOUD_SERVICE("ResetNetworkRetryIndex"), &ResetNetworkRetryIndex);
    RegisterBinding(QUARN_CLOUD_SERVICE("QueueEvent"), &QueueEvent);
    RegisterBinding(QUARN_CLOUD_SERVICE("InternalSaveFileFromServer"), &InternalSaveFileFromServer);
    RegisterBinding(QUARN_CLOUD_SERVICE("SaveFile"), &SaveFile);
    RegisterBinding(QUARN_CLOUD_SERVICE("RestoreFile"), &RestoreFile);
    RegisterBinding(QUARN_CLOUD_SERVICE("get_serviceFolderName"), &get_serviceFolderName);
}
} // namespace CloudServiceCalls

namespace AnalyticsCalls
{
// Declared by hand because the shared header offers only RegisterServicesBindings. The namespace
// and signature must stay the same as the definition's, or the program does not link.
void Register();
}

void RegisterServicesBindings()
{
    CloudServiceCalls::Register();
    AnalyticsCalls::Register();
}

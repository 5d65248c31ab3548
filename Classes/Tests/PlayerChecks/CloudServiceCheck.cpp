// The cloud service check: a script's road through the cloud services, each step's result logged.
#include <cstdio>
#include <string>

#include "Classes/Tests/PlayerChecks/PlayerChecks.h"
#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/String.h"

namespace PlayerChecks
{
namespace
{
namespace QE = QuarnEngine;

void CloudLog(const std::string& text)
{
    QE::Debug::Log(tollan::NewString(text.c_str()));
}

const char* Result(bool result)
{
    return result ? "true" : "false";
}
} // namespace

// The order matters: the service is constructed, initialized and given its event handler and
// dispatcher before an event is queued. A failed step is only logged, so the log shows every
// result.
void CloudServiceCheck::Start()
{
    auto* service = static_cast<QE::CloudService*>(tollan::NewObject(QE::CloudService::ManagedClass()));
    service->Construct(QE::CloudServiceType::Analytics);
    // Kept in the component so that OnDestroy can dispose of the service.
    m_Service = service;
    CloudLog(std::string("cloud check: Initialize ") + Result(service->Initialize(tollan::NewString("check-project"))));
    CloudLog(std::string("cloud check: StartEventHandler ") +
             Result(service->StartEventHandler(tollan::NewString("{\"sessionid\":7}"), 3, 300)));
    auto* config = static_cast<QE::CloudServiceConfig*>(tollan::NewObject(QE::CloudServiceConfig::ManagedClass()));
    config->Construct();
    // A request carries at most two events. With blocks of three, the six events below leave as
    // requests of 2, 1, 2 and 1.
    config->set_maxEventsPerRequest(2);
    config->set_sessionExpirySeconds(2592000);
    config->set_maxContinuousRequests(20);
    config->set_continuousPauseSeconds(60);
    config->set_headerKey(tollan::NewString("header"));
    config->set_eventsKey(tollan::NewString("events"));
    // The address comes from the settings built into the bundle, so the same script can post to
    // whichever server a run names.
    config->set_eventUrl(QE::QuarnAnalyticsSettings::get_testEventUrl());
    CloudLog("cloud check: event URL " + tollan::StringToUTF8(config->get_eventUrl()));
    CloudLog(std::string("cloud check: StartEventDispatcher ") + Result(service->StartEventDispatcher(config, nullptr)));
    // Six events fill two blocks exactly, and the number in each lets a receiver check that none
    // is lost or out of order.
    for (int i = 1; i <= 6; ++i)
    {
        const std::string event = "{\"type\":\"check\",\"n\":" + std::to_string(i) + "}";
        CloudLog("cloud check: QueueEvent " + std::to_string(i) + " " +
                 Result(service->QueueEvent(tollan::NewString(event.c_str()), QE::CloudEventFlags::None)));
    }
    CloudLog(std::string("cloud check: SaveFile ") +
             Result(service->SaveFile(tollan::NewString("check.json"), tollan::NewString("{\"saved\":true}"))));
    tollan::String* restored = service->RestoreFile(tollan::NewString("check.json"));
    // A null result is logged as a word, since only a real string can be converted.
    CloudLog("cloud check: RestoreFile " + (restored != nullptr ? tollan::StringToUTF8(restored) : std::string("null")));
    CloudLog("cloud check: folder " + tollan::StringToUTF8(service->get_serviceFolderName()));
}

void CloudServiceCheck::OnDestroy()
{
    // The service is null when Start never ran.
    if (m_Service != nullptr)
        m_Service->Dispose();
}
} // namespace PlayerChecks

// CloudServiceConfig: how a cloud service's data dispatcher posts its blocks (the native mirror of the managed
// class of that name).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace QuarnEngine::CloudWebService
{
struct CloudServiceConfig
{
    /// Events per request; 0 is no cap.
    uint32_t maxEventsPerRequest = 1;
    /// Age after which a stored block is dropped unsent; 0 is never.
    uint32_t sessionExpirySeconds = 2592000;
    /// Requests of one run before a pause; 0 is no limit.
    uint32_t maxContinuousRequests = 20;
    /// The pause; 0 is none.
    uint32_t continuousPauseSeconds = 60;
    /// The JSON member names of a body; an empty events key posts one raw event per request.
    std::string headerKey = "header";
    std::string eventsKey = "events";
    std::string eventUrl;
    /// Seconds to wait after failed attempts (60 when empty); the last repeats.
    std::vector<int32_t> retryIntervals;
};
} // namespace QuarnEngine::CloudWebService

#include "Runtime/Network/WebRequest/StatusHelper.h"

bool StatusHelper::IsFinalStatus() const
{
    switch (GetStatusCode())
    {
    case 100:
    case 101:
    case 300:
    case 301:
    case 302:
    case 303:
    case 305:
    case 307: return false;
    default: return true;
    }
}

bool StatusHelper::IsRedirect() const
{
    const int64_t code = GetStatusCode();
    return code >= 300 && code <= 307 && code != 304 && code != 306;
}

const char* WebRequestMethodVerb(int32_t method, const char* customVerb)
{
    switch (method)
    {
    case kWebRequestGet: return "GET";
    case kWebRequestPost: return "POST";
    case kWebRequestPut: return "PUT";
    case kWebRequestHead: return "HEAD";
    case kWebRequestCustom: return customVerb != nullptr ? customVerb : "unknown";
    default: return "unknown";
    }
}

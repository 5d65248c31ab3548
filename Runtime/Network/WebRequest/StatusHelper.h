// The status of a web request's response and how its code is classed. Written by the transport's thread and
// read by the request's owner, so the code is an atomic.
#pragma once

#include <atomic>
#include <cstdint>

class StatusHelper
{
public:
    virtual ~StatusHelper() = default;

    virtual int64_t GetStatusCode() const { return m_Code.load(std::memory_order_acquire); }
    /// Stores the code; answers 0.
    virtual int SetStatusCode(int64_t code)
    {
        m_Code.store(code, std::memory_order_release);
        return 0;
    }
    /// 400 or more.
    virtual bool IsError() const { return GetStatusCode() >= 400; }
    /// False for 100, 101 and the redirects 300, 301, 302, 303, 305 and 307.
    virtual bool IsFinalStatus() const;
    /// 300 to 307 but 304 and 306.
    virtual bool IsRedirect() const;

private:
    std::atomic<int64_t> m_Code{0};
};

/// The verbs of the request-method codes: 0 "GET", 1 "POST", 2 "PUT", 3 "HEAD", 4 `customVerb`, any other
/// "unknown".
enum WebRequestMethod : int32_t
{
    kWebRequestGet = 0,
    kWebRequestPost = 1,
    kWebRequestPut = 2,
    kWebRequestHead = 3,
    kWebRequestCustom = 4,
};
const char* WebRequestMethodVerb(int32_t method, const char* customVerb);

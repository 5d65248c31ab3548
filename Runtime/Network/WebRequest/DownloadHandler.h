// Where a web request's received bytes go: the counted download handler and the buffer that keeps them all.
// Made under the "WebRequest" memory label. The handlers take no lock: their request serialises the
// transport's writes with its readers.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class DownloadHandler
{
public:
    DownloadHandler() = default;
    DownloadHandler(const DownloadHandler&) = delete;
    DownloadHandler& operator=(const DownloadHandler&) = delete;

    /// Drops one reference; the last destroys the handler (on any thread).
    static void Release(DownloadHandler* handler);
    void Retain() { m_ReferenceCount.fetch_add(1, std::memory_order_seq_cst); }

    /// Takes a received chunk; answers the length taken.
    virtual uint64_t OnReceiveData(const void* bytes, uint64_t length) = 0;
    /// The length the server announced for the body.
    virtual void OnReceiveContentLength(uint64_t length) = 0;
    virtual void OnCompleteContent() = 0;
    virtual const uint8_t* GetData() const = 0;
    virtual uint64_t GetContentLength() const = 0;
    virtual uint64_t GetDataLength() const = 0;
    virtual float GetProgress() const = 0;

    bool IsContentComplete() const { return m_ContentComplete; }
    uint64_t GetTotalReceived() const { return m_TotalReceived; }

    /// Through Release only (public for the labelled delete).
    virtual ~DownloadHandler() = default;

protected:
    bool m_ContentComplete = false;
    uint64_t m_TotalReceived = 0;

private:
    std::atomic<int32_t> m_ReferenceCount{1};
};

class DownloadHandlerBuffer : public DownloadHandler
{
public:
    /// How far ahead of the data an announced length reserves: a server may announce any length, so room
    /// for it is made as the bytes come.
    static constexpr uint64_t kReserveAhead = 1u << 20;

    DownloadHandlerBuffer();

    /// Appends (the room grows to the larger of twice the old and the new size, but not past an announced
    /// length the data fits); 0 when no room can be made.
    uint64_t OnReceiveData(const void* bytes, uint64_t length) override;
    /// Keeps the length for progress; the first call reserves it, up to kReserveAhead (never lowers the room).
    void OnReceiveContentLength(uint64_t length) override;
    void OnCompleteContent() override { m_ContentComplete = true; }
    const uint8_t* GetData() const override { return m_Data.data(); }
    /// The announced length; the room reserved while none was announced.
    uint64_t GetContentLength() const override;
    uint64_t GetDataLength() const override { return m_Data.size(); }
    /// 1.0 once complete; else the data over the announced length (over the room without one); 0.5 while
    /// neither is known.
    float GetProgress() const override;
    uint64_t GetCapacity() const { return m_Data.capacity(); }

private:
    dynamic_array<uint8_t> m_Data;
    uint64_t m_AnnouncedLength = 0;
};

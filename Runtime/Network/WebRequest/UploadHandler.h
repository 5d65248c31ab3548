// Where a web request's body comes from: the counted upload handler and the raw one that holds a copy of the
// bytes. Made under the "WebRequest" memory label.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class UploadHandler
{
public:
    UploadHandler() = default;
    UploadHandler(const UploadHandler&) = delete;
    UploadHandler& operator=(const UploadHandler&) = delete;

    /// Read's answer for a handler that holds no data.
    static constexpr uint32_t kReadFailed = 4294967295u;

    /// Drops one reference; the last destroys the handler (on any thread).
    static void Release(UploadHandler* handler);
    void Retain() { m_ReferenceCount.fetch_add(1, std::memory_order_seq_cst); }

    virtual void Reset() = 0;
    /// Copies up to `elementSize` × `count` bytes; 0 at the end, kReadFailed without data.
    virtual uint32_t Read(void* destination, uint32_t elementSize, uint32_t count) = 0;
    virtual uint64_t GetRemaining() const = 0;
    virtual const uint8_t* GetData() const = 0;
    virtual uint64_t GetPosition() const = 0;
    virtual float GetProgress() const = 0;
    /// The transport wrote this many bytes of the body so far.
    virtual void OnBytesSent(uint64_t /*written*/) {}

    /// Through Release only (public for the labelled delete).
    virtual ~UploadHandler() = default;

private:
    std::atomic<int32_t> m_ReferenceCount{1};
};

class UploadHandlerRaw : public UploadHandler
{
public:
    /// Copies the bytes when `data` is set and `length` is not 0; else the handler holds no data.
    UploadHandlerRaw(const void* data, uint64_t length);

    void Reset() override { m_Position = 0; }
    uint32_t Read(void* destination, uint32_t elementSize, uint32_t count) override;
    uint64_t GetRemaining() const override { return m_Position < m_Data.size() ? m_Data.size() - m_Position : 0; }
    const uint8_t* GetData() const override { return m_Data.data(); }
    uint64_t GetPosition() const override { return m_Position; }
    /// Position over size; 1.0 for an empty handler.
    float GetProgress() const override;
    uint64_t GetSize() const { return m_Data.size(); }

private:
    dynamic_array<uint8_t> m_Data;
    uint64_t m_Position = 0;
};

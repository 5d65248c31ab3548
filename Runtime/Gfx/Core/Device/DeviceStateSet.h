// DeviceStateSet: the per-kind cache of device state objects, keyed by the bytes of the descriptor they were
// made from. An object lives until the set (the device) is destroyed, so callers keep raw pointers.
#pragma once

#include <array>
#include <cstring>
#include <map>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Containers/STLAllocator.h"

template <typename Descriptor, typename Record> class DeviceStateSet
{
public:
    DeviceStateSet() = default;
    DeviceStateSet(const DeviceStateSet&) = delete;
    DeviceStateSet& operator=(const DeviceStateSet&) = delete;
    ~DeviceStateSet() { Clear(); }

    /// The record made from descriptor bytes equal to `descriptor`'s; made with `make(descriptor)` (which
    /// returns a record allocated with QUARN_NEW under label GfxDevice) on first use.
    template <typename Make> const Record* Intern(const Descriptor& descriptor, Make make)
    {
        Key key;
        std::memcpy(key.data(), &descriptor, sizeof(Descriptor));
        auto found = m_Records.find(key);
        if (found != m_Records.end())
            return found->second;
        Record* record = make(descriptor);
        m_Records.emplace(key, record);
        return record;
    }

    size_t Size() const { return m_Records.size(); }

    /// Frees every record; pointers handed out before become invalid.
    void Clear()
    {
        for (auto& entry : m_Records)
            QuarnDelete(entry.second, kMemGfxDevice);
        m_Records.clear();
    }

private:
    using Key = std::array<unsigned char, sizeof(Descriptor)>;
    std::map<Key, Record*, std::less<Key>, stl_allocator<std::pair<const Key, Record*>, kMemGfxDevice>> m_Records;
};

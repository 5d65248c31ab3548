// The tagged user-data record the engine hands the kit with its sounds and channels, and the main-thread
// rule of every sound and channel operation.
#pragma once

#include <atomic>
#include <cstdint>

/// A type tag (the CRC-32 of the type's descriptive string), the object and that string.
struct SoundUserDataGeneric
{
    uint32_t tag = 0;
    void* object = nullptr;
    const char* description = nullptr;
};

/// The descriptive string and the tag of the sound-instance and channel-instance records.
const char* SoundInstanceUserDataString();
const char* SoundChannelUserDataString();
uint32_t SoundInstanceUserDataTag();
uint32_t SoundChannelUserDataTag();

/// Off the main thread: logs "Function %s may only be called from main thread!" with `signature` and aborts.
void CheckMainThread(const char* signature);

/// Records of a weak reference: an atomic count (the object holds the first reference) and the object,
/// cleared when the object goes.
template <typename T> struct WeakPtrSharedData
{
    std::atomic<int32_t> count{1};
    T* object = nullptr;
};

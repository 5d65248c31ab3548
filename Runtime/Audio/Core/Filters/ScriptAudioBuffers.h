// ScriptAudioBuffers: the managed float arrays the mixer thread hands to scripts, made ahead and pinned so the
// usual block allocates nothing: one for the filter-read methods (the kit's block length times the widest
// channel count) and one of 4096 elements for clips' PCM readers, each used only under its own lock.
#pragma once

#include <cstdint>
#include <mutex>

#include "Runtime/Objects/Services/ScriptingTypes.h"

namespace AudioKit
{
class System;
}

class ScriptAudioBuffers
{
public:
    static constexpr int32_t kPCMReaderLength = 4096;

    ScriptAudioBuffers() = default;
    ~ScriptAudioBuffers();
    ScriptAudioBuffers(const ScriptAudioBuffers&) = delete;
    ScriptAudioBuffers& operator=(const ScriptAudioBuffers&) = delete;

    /// (Re)makes both arrays for the kit's format; nothing without a kit or without the managed runtime.
    void Allocate(AudioKit::System* kit);
    /// An array of `count` floats: the preallocated one when its length is `count`, else a new one for this
    /// call only. Called with the matching lock held.
    ScriptingArrayPtr GetFilterArray(int32_t count);
    ScriptingArrayPtr GetPCMReaderArray(int32_t count);
    int32_t GetFilterLength() const { return m_FilterLength; }

    std::mutex m_FilterLock;
    std::mutex m_PCMReaderLock;

private:
    void Release();

    ScriptingGCHandle m_FilterHandle = 0;
    ScriptingGCHandle m_PCMReaderHandle = 0;
    int32_t m_FilterLength = 0;
    int32_t m_PCMReaderLength = 0;
};

/// A new managed float array of `count` elements; null without the managed runtime's float class.
ScriptingArrayPtr NewScriptingFloatArray(int32_t count);

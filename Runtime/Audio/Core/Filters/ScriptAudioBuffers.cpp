/*
 * Makes, hands out and frees the managed float arrays used for sample data passed to scripts.
 * Allocate sizes them from the kit's format and keeps a GC handle and a length for both; the
 * getters compare the wanted count with that length and make a new array on a mismatch. Release
 * zeroes handles and lengths together, so a handle of 0 means there is no array.
 */
#include "Runtime/Audio/Core/Filters/ScriptAudioBuffers.h"

#include <algorithm>

#include "Platform/AudioKit/System.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingGCHandle.h"
#include "Runtime/Scripting/Core/ScriptingManager.h"

ScriptingArrayPtr NewScriptingFloatArray(int32_t count)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingClassPtr single = manager != nullptr ? manager->GetCoreScriptingClasses().floatSingle : nullptr;
    // A negative count is refused here; zero passes and gives an empty array.
    if (single == nullptr || count < 0)
        return nullptr;
    return NewScriptingArray(single, int32_t(sizeof(float)), count);
}

ScriptAudioBuffers::~ScriptAudioBuffers()
{
    Release();
}

void ScriptAudioBuffers::Release()
{
    FreeScriptingGCHandle(m_FilterHandle);
    FreeScriptingGCHandle(m_PCMReaderHandle);
    m_FilterHandle = m_PCMReaderHandle = 0;
    m_FilterLength = m_PCMReaderLength = 0;
}

void ScriptAudioBuffers::Allocate(AudioKit::System* kit)
{
    if (kit == nullptr)
        return;
    // The kit is asked before the locks are taken: a kit call may wait for the mixer's block in flight, which
    // may be waiting for the filter lock.
    unsigned int blockLength = 0;
    int buffers = 0, outputChannels = 0, maxInputChannels = 0;
    kit->getDSPBufferSize(&blockLength, &buffers);
    kit->getSoftwareFormat(nullptr, nullptr, &outputChannels, &maxInputChannels, nullptr, nullptr);
    // Code that needs both locks must take them in this order, or two threads could wait for each
    // other.
    std::lock_guard<std::mutex> filter(m_FilterLock);
    std::lock_guard<std::mutex> reader(m_PCMReaderLock);
    Release();
    // The kit mixes in stereo whatever the format says.
    const int32_t channels = std::max({outputChannels, maxInputChannels, 2});
    if (ScriptingArrayPtr array = NewScriptingFloatArray(kPCMReaderLength))
    {
        m_PCMReaderHandle = NewScriptingGCHandle(array);
        m_PCMReaderLength = kPCMReaderLength;
    }
    // With blocks of 1024 and channel counts 6 and 8, this asks for 1024 * 8 = 8192 elements. If
    // no array comes back, handle and length stay 0 and GetFilterArray makes one per call.
    if (ScriptingArrayPtr array = NewScriptingFloatArray(int32_t(blockLength) * channels))
    {
        m_FilterHandle = NewScriptingGCHandle(array);
        m_FilterLength = int32_t(blockLength) * channels;
    }
}

ScriptingArrayPtr ScriptAudioBuffers::GetFilterArray(int32_t count)
{
    if (count == m_FilterLength && m_FilterHandle != 0)
        return static_cast<ScriptingArrayPtr>(GetScriptingGCHandleTarget(m_FilterHandle));
    return NewScriptingFloatArray(count);
}

ScriptingArrayPtr ScriptAudioBuffers::GetPCMReaderArray(int32_t count)
{
    if (count == m_PCMReaderLength && m_PCMReaderHandle != 0)
        return static_cast<ScriptingArrayPtr>(GetScriptingGCHandleTarget(m_PCMReaderHandle));
    return NewScriptingFloatArray(count);
}

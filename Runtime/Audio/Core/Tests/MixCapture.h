// MixCapture: the audio tests' tap on the mix of a running kit, a unit on the master group's chain that copies
// every stereo block the mixer thread makes while the tap is armed.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <vector>

#include "Platform/AudioKit/DSP.h"
#include "Platform/AudioKit/System.h"
#include "Runtime/Audio/Core/Manager/AudioManager.h"

class MixCapture
{
public:
    explicit MixCapture(AudioManager& manager)
    {
        AudioKit::DSP_DESCRIPTION description{};
        std::strncpy(description.name, "MixCapture", sizeof(description.name) - 1);
        description.read = &MixCapture::Read;
        description.userdata = this;
        if (manager.GetKitSystem()->createDSP(&description, &m_Unit) == AudioKit::AUDIOKIT_OK)
            manager.GetChannelGroup_KitMaster()->addDSP(m_Unit, nullptr);
    }
    ~MixCapture()
    {
        if (m_Unit != nullptr)
            m_Unit->release();
    }
    MixCapture(const MixCapture&) = delete;
    MixCapture& operator=(const MixCapture&) = delete;

    /// Drops what was captured and starts capturing again.
    void Restart()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Samples.clear();
        m_Armed = true;
    }
    /// Stops capturing; what was captured stays.
    void Pause()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Armed = false;
    }
    /// Waits until `frames` stereo frames were captured (false after `timeout`).
    bool WaitForFrames(size_t frames, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_Grew.wait_for(lock, timeout, [&] { return m_Samples.size() >= frames * 2; });
    }
    /// The interleaved stereo samples captured since the last Restart.
    std::vector<float> Samples() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Samples;
    }

private:
    static AudioKit::RESULT Read(AudioKit::DSP_STATE* state, float* in, float* out, unsigned int length, int inChannels,
                                 int outChannels)
    {
        auto* self = static_cast<MixCapture*>(state->plugindata);
        const size_t samples = size_t(length) * size_t(inChannels);
        std::memcpy(out, in, size_t(length) * size_t(outChannels) * sizeof(float));
        {
            std::lock_guard<std::mutex> lock(self->m_Mutex);
            if (self->m_Armed)
                self->m_Samples.insert(self->m_Samples.end(), in, in + samples);
        }
        self->m_Grew.notify_all();
        return AudioKit::AUDIOKIT_OK;
    }

    AudioKit::DSP* m_Unit = nullptr;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Grew;
    std::vector<float> m_Samples;
    bool m_Armed = false;
};

/*
 * Lets a script rewrite the audio blocks that pass through one kit unit. Init does the main-thread
 * part: it creates the unit with the filter as its user data, has the manager make the managed
 * buffers and notes the scripting domain. ReadCallback then uses all three on the mixer thread,
 * with the buffers' lock held around the script call. The unit keeps a bare pointer to the filter,
 * so the destructor runs Cleanup to part them.
 */
#include "Runtime/Audio/Core/Filters/AudioCustomFilter.h"

#include <algorithm>
#include <cstring>

#include "Platform/AudioKit/System.h"
#include "Runtime/Audio/Core/Manager/AudioManager.h"
#include "Runtime/Audio/Core/Manager/KitCheck.h"
#include "Runtime/Audio/Core/Source/AudioSource.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoScriptCache.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingExceptionLog.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"
#include "Runtime/Scripting/Core/ScriptingThreads.h"

namespace
{
constexpr const char* kAudioCustomFilterFile = "Runtime/Audio/Core/AudioCustomFilter";

/// The running manager with audio on, or null.
AudioManager* FilterAudioManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && !manager->IsAudioDisabled() && manager->GetKitSystem() != nullptr ? manager : nullptr;
}

/// Attaches a thread other than the main one to the domain for the scope of a callback.
class FilterThreadScope
{
public:
    explicit FilterThreadScope(ScriptingDomainPtr domain)
    {
        // The main thread and a missing domain are left alone, and a failed attach leaves the flag
        // false, so the destructor detaches only what this scope attached.
        if (!IsMainThread() && domain != nullptr)
            m_Attached = AttachCurrentThreadToScripting(domain) != nullptr;
    }
    ~FilterThreadScope()
    {
        if (m_Attached)
            DetachCurrentThreadFromScripting();
    }
    // A copy would detach the same thread a second time.
    FilterThreadScope(const FilterThreadScope&) = delete;
    FilterThreadScope& operator=(const FilterThreadScope&) = delete;

private:
    bool m_Attached = false;
};
} // namespace

AudioCustomFilter::AudioCustomFilter(MonoBehaviour* behaviour) : m_Behaviour(behaviour)
{
    Init();
}

AudioCustomFilter::~AudioCustomFilter()
{
    Cleanup();
}

// Can be called again: an existing unit is kept, while the buffers are asked for and the domain is
// read anew.
void AudioCustomFilter::Init()
{
    AudioManager* manager = FilterAudioManager();
    if (manager == nullptr)
        return;
    if (m_DSP == nullptr)
    {
        AudioKit::DSP_DESCRIPTION dspdesc{};
        dspdesc.read = &AudioCustomFilter::ReadCallback;
        dspdesc.userdata = this;
        const AudioKit::RESULT result =
            AUDIOKIT_CHECK(kAudioCustomFilterFile, manager->GetKitSystem()->createDSP(&dspdesc, &m_DSP));
        // Null stands for no unit throughout the class, so a failed creation is reset to it and a
        // later call can try again.
        if (result != AudioKit::AUDIOKIT_OK)
            m_DSP = nullptr;
        // The behaviour's enable clears the bypass.
        if (m_DSP != nullptr)
        {
            AUDIOKIT_CHECK(kAudioCustomFilterFile, m_DSP->setUserData(this));
            AUDIOKIT_CHECK(kAudioCustomFilterFile, m_DSP->setBypass(true));
        }
        m_Kit = manager->GetKitSystem();
    }
    // Made here, on the main thread, before the mixer thread's first callback looks for them.
    manager->GetScriptAudioBuffers();
    // ReadCallback attaches its thread to this domain.
    m_Domain = GetScriptingDomain();
}

// Makes up for a constructor that ran while audio was off. The result is still null when there is
// no running kit or the creation fails.
AudioKit::DSP* AudioCustomFilter::GetOrCreateDSP()
{
    if (m_DSP == nullptr)
        Init();
    return m_DSP;
}

// Without a unit this does nothing, and the playing source is not stopped either.
void AudioCustomFilter::Cleanup()
{
    if (m_DSP == nullptr)
        return;
    // The source stops first, while the unit it plays still exists.
    if (m_PlayingSource != nullptr)
        m_PlayingSource->Stop(true);
    // Released only while the kit that made it lives (a restart keeps its units); a released kit took its
    // units with it.
    const AudioManager* manager = FilterAudioManager();
    AudioKit::System* kit = manager != nullptr ? manager->GetKitSystem() : nullptr;
    // The search compares addresses without reading through m_DSP, so it also works when the kit
    // has already dropped the unit.
    if (kit != nullptr && kit == m_Kit && std::find(kit->m_DSPs.begin(), kit->m_DSPs.end(), m_DSP) != kit->m_DSPs.end())
        AUDIOKIT_CHECK(kAudioCustomFilterFile, m_DSP->release());
    // Cleared whether or not a release was made, so a second Cleanup returns at once and
    // GetOrCreateDSP can build a new unit.
    m_DSP = nullptr;
}

AudioKit::RESULT AudioCustomFilter::ReadCallback(AudioKit::DSP_STATE* state, float* in, float* out, unsigned int length,
                                                 int inChannels, int outChannels)
{
    auto* filter = static_cast<AudioCustomFilter*>(state->plugindata);
    // A negative channel count is raised to 0 first, because converted to size_t it would become a
    // huge number. A block of 1024 frames in 2 channels gives 2048 samples.
    const size_t count = size_t(length) * size_t(std::max(inChannels, 0));
    // Whatever the script does not give back passes unchanged.
    std::memcpy(out, in, size_t(length) * size_t(std::max(outChannels, 0)) * sizeof(float));
    // The script's result is copied back as count floats, which fits only when both sides have the
    // same channels: with 512 frames, 2 in and 1 out, count is 1024 but out has room for 512.
    if (filter == nullptr || filter->m_Behaviour == nullptr || count == 0 || inChannels != outChannels)
        return AudioKit::AUDIOKIT_OK;
    MonoBehaviour& behaviour = *filter->m_Behaviour;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return AudioKit::AUDIOKIT_OK;
    // Relaxed order is enough for a flag that IsInCallback merely reports; it must not be used to
    // guard other data.
    filter->m_InCallback.store(1, std::memory_order_relaxed);
    {
        // Attached before a managed object is touched. Being declared before the lock, it is
        // destroyed after it, so the thread detaches with the lock already released.
        FilterThreadScope attach(filter->m_Domain);
        ScriptAudioBuffers& buffers = manager->GetScriptAudioBuffers();
        // The array belongs to the manager's buffers, not to this filter. The lock is held from
        // fetching it until the result is copied out, so another holder of the lock cannot
        // overwrite the samples in between.
        std::lock_guard<std::mutex> lock(buffers.m_FilterLock);
        ScriptingArrayPtr array = buffers.GetFilterArray(int32_t(count));
        ScriptingObjectPtr instance = behaviour.GetInstance();
        const MonoScriptCache* cache = behaviour.GetScriptCache();
        ScriptingMethodPtr method = cache != nullptr ? cache->GetMethod(kScriptOnAudioFilterRead) : nullptr;
        // If the array, the script instance or the method is missing, the copy made at the top
        // stands as the output.
        if (array != nullptr && instance != nullptr && method != nullptr)
        {
            auto* samples = static_cast<float*>(GetScriptingArrayElementAddress(array, 0, int32_t(sizeof(float))));
            std::memcpy(samples, in, count * sizeof(float));
            ScriptingInvocation invocation(method);
            invocation.object = instance;
            invocation.arguments.AddArray(array);
            invocation.arguments.AddInt(inChannels);
            invocation.objectInstanceIDContextForException = behaviour.GetInstanceID();
            ScriptingExceptionPtr raised = nullptr;
            invocation.Invoke(raised);
            // A raising script leaves the block as it came.
            if (raised == nullptr)
                std::memcpy(out, samples, count * sizeof(float));
        }
    }
    filter->m_InCallback.store(0, std::memory_order_relaxed);
    return AudioKit::AUDIOKIT_OK;
}

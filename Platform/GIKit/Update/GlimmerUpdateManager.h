// The Glimmer kit's update manager: a worker thread of its own runs the commands the engine queues in order
// (systems, probe sets, lights and the environment in and out, worker properties, flushes) and, once per Update,
// a solve in phases handed to the engine's thread group: each cluster's input light, one bounce over the form
// factors from the previous update's result, the output texels as RGBM of range 5, and the probe sets' L1
// records. Update first completes the solve the previous Update started and writes its result through the
// outputs' texel pointers and into the probe outputs, so frame n shows frame n - 1's inputs and nothing the
// caller reads between updates is written meanwhile.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/GIKit/Blocks/GlimmerBlocks.h"
#include "Platform/GIKit/Update/GlimmerMaterials.h"

namespace Glimmer
{
class IGpuTexture;
class IGpuTextureAllocator;
class IThreadGroup;
class ILimiter;

struct UpdateManagerProperties
{
    IGpuTextureAllocator* textureAllocator = nullptr;
    void* secondInterface = nullptr;
    int32_t m_IrradianceOutputFormat = 6;
    int32_t m_CubemapOutputFormat = 6;
    int32_t m_OutputFormatByteOrder = 1;
    int32_t m_SolveType = 1;
    int32_t cubemapFormat = 4;
    int32_t cubemapCompanion = 0;
    void* statistics = nullptr;
    IThreadGroup* m_ThreadGroup = nullptr;
    ILimiter* m_Limiter = nullptr;
    void* m_ThreadCreationCommand = nullptr;
    uint64_t m_WorkerThreadAffinity = ~uint64_t(0);
    int32_t m_InputLightingPrecisionHint = 0;
    bool m_UseEntireProbeSetSolver = false;
};

/// Light types.
enum LightType : int32_t
{
    kSpotLight = 0,
    kDirectionalLight = 1,
    kPointLight = 2,
};

struct LightDesc
{
    Guid id;
    int32_t type = kPointLight;
    float color[3] = {1, 1, 1};
    float position[3] = {0, 0, 0};
    /// Where the light shines (directional and spot lights).
    float direction[3] = {0, 0, 1};
    float range = 10.0f;
    /// Cosine of half the spot angle.
    float spotCosine = 0.0f;
};

/// The attenuation of point and spot lights over d^2 / range^2 in [0, 1].
class FalloffTable
{
public:
    static constexpr int kSize = 64;
    FalloffTable();
    float Lookup(float normalisedSquaredDistance) const;
    /// Entry `index` of the kSize + 1 samples; an index out of range reads 0 and writes nothing.
    float GetValue(int index) const { return index >= 0 && index <= kSize ? m_Values[index] : 0.0f; }
    void SetValue(int index, float value)
    {
        if (index >= 0 && index <= kSize)
            m_Values[index] = value;
    }

private:
    float m_Values[kSize + 1];
};

struct WorkerProperties
{
    float bounceScale = 1.0f;
    float indirectOutputScale = 1.0f;
};

/// A GI system: its blocks, its buffers and its outputs.
class CpuSystem
{
public:
    /// Output indices 0-4; the solve writes output 0 (irradiance).
    static constexpr int32_t kOutputCount = 5;

    CpuSystem(const RadiosityCore* core, const InputWorkspace* workspace, const VisibilityData* visibility);
    /// Releases the output textures a subclass left.
    virtual ~CpuSystem();
    CpuSystem(const CpuSystem&) = delete;
    CpuSystem& operator=(const CpuSystem&) = delete;
    virtual void Release();
    /// The texture the kit writes output `index` into; none by default.
    virtual IGpuTexture* CreateOutputTexture(int32_t /*index*/) { return nullptr; }
    /// Called in Update on the caller's thread after a solve's outputs were written and marked updated.
    virtual void Commit() {}

    const Guid& GetGuid() const { return m_Core->system; }
    const RadiosityCore* GetRadiosityCore() const { return m_Core; }
    bool IsValid() const;
    IGpuTexture* GetOutputTexture(int32_t index) const;
    bool IsOutputUpdated(int32_t index) const;
    /// The solve marks each output it wrote; a Commit clears the marks it handles.
    void SetOutputUpdated(int32_t index, bool updated);

    /// Change flag bit 1: the environment or the albedo data changed.
    static constexpr uint32_t kInputsChanged = 2;
    /// Worker-thread state, changed through the manager's queue.
    const Guid& GetEnvironment() const { return m_Environment; }
    void SetEnvironment(const Guid& environment);
    /// New albedo and emissive buffers; a buffer of another cluster count than the system's is not taken.
    virtual void SetAlbedoData(const AlbedoBuffer* albedo, const EmissiveBuffer* emissive);
    const AlbedoBuffer* GetAlbedo() const { return m_Albedo; }
    const EmissiveBuffer* GetEmissive() const { return m_Emissive; }
    uint32_t GetChangeFlags() const { return m_ChangeFlags; }

protected:
    IGpuTexture* m_OutputTextures[kOutputCount] = {};
    bool m_OutputUpdated[kOutputCount] = {};

private:
    friend class MultithreadCpuUpdateManager;
    const RadiosityCore* m_Core;
    const InputWorkspace* m_Workspace;
    const VisibilityData* m_Visibility;
    const AlbedoBuffer* m_Albedo = nullptr;
    const EmissiveBuffer* m_Emissive = nullptr;
    std::vector<float> m_Input;
    std::vector<float> m_Bounce[2];
    /// The last solve's RGBM texels, written out by Update.
    std::vector<uint8_t> m_Staging;
    int m_Current = 0;
    bool m_HasResult = false;
    Guid m_Environment{};
    uint32_t m_ChangeFlags = 0;
};

struct ProbeSet
{
    const ProbeSetCore* core = nullptr;
    float* output = nullptr; ///< probeCount x 12 floats
    std::vector<float> staging;
    bool hasResult = false;
};

class Worker;

class MultithreadCpuUpdateManager
{
public:
    MultithreadCpuUpdateManager(const UpdateManagerProperties& properties, void* log);
    virtual void Release();
    /// Stops the worker thread when it runs; releases the systems and probe sets it holds.
    virtual ~MultithreadCpuUpdateManager();
    MultithreadCpuUpdateManager(const MultithreadCpuUpdateManager&) = delete;
    MultithreadCpuUpdateManager& operator=(const MultithreadCpuUpdateManager&) = delete;

    /// Completes the solve the previous call started, then queues the next.
    virtual void Update();
    /// Blocks until every command queued before it ran.
    void FlushCommands();
    /// Stops and joins the worker thread (idempotent).
    void Shutdown();
    /// A solve is running; the caller may skip the frame.
    bool IsUpdatePending() const;

    /// Asks the new system for its first `outputCount` output textures (at most CpuSystem::kOutputCount).
    CpuSystem* AllocateSystem(const RadiosityCore* core, const InputWorkspace* workspace,
                              const VisibilityData* visibility, int32_t outputCount);
    ProbeSet* AllocateProbeSet(const ProbeSetCore* core, int32_t reserved, const void* positions, int32_t format,
                               float* output);
    /// Frees a probe set the manager did not take.
    void ReleaseProbeSet(ProbeSet* probeSet);

    /// False when refused (mismatched buffers, or the worker thread ended): the caller keeps the system.
    bool EnqueueAddSystem(CpuSystem* system, const AlbedoBuffer* albedo, const EmissiveBuffer* emissive);
    void EnqueueRemoveSystem(const Guid& id);
    bool EnqueueAddProbeSet(ProbeSet* probeSet);
    void EnqueueRemoveProbeSet(const Guid& id);
    void EnqueueSetLight(const LightDesc& light);
    void EnqueueRemoveLight(const Guid& id);
    void EnqueueWorkerProperties(const WorkerProperties& properties);
    /// Orders the systems for the next solve; -1 after adds or removes.
    void EnqueueSystemOrder(int32_t hint);
    /// The environment cube: 6 faces of resolution x resolution float4 texels (+x, -x, +y, -y, +z, -z).
    void EnqueueUpdateEnvironment(const Guid& id, int32_t resolution, const float* texels);
    /// The environment without data: it lights nothing from the next solve on.
    void EnqueueClearEnvironment(const Guid& id);

    /// The command queue's four steps; a call on the worker thread itself runs at once.
    bool MustQueue() const;
    std::function<void()>* Reserve();
    void Commit();
    void Signal();

    int32_t GetSystemCount() const;
    /// The system with that GUID among the worker's; null for none. Worker-thread state: for commands.
    CpuSystem* FindSystem(const Guid& id) const;
    /// Copies the light of that GUID as the worker holds it once the commands queued before ran; false for none.
    bool GetLight(const Guid& id, LightDesc& light);
    const FalloffTable& GetFalloffTable() const { return m_Falloff; }

protected:
    virtual CpuSystem* CreateCpuSystem(const RadiosityCore* core, const InputWorkspace* workspace,
                                       const VisibilityData* visibility);

private:
    friend class Worker;
    friend bool WorkerStep(Worker* worker, int32_t threadIndex);
    /// False (the command dropped) once the worker thread has ended.
    bool Queue(std::function<void()> command);
    void WorkerMain();
    void Solve();
    void RunPhase(int phase, uint32_t items, const char* name);
    void DoItem(int phase, uint32_t item);
    void InputLighting(uint32_t item);
    void Bounce(uint32_t item);
    void Output(uint32_t item);
    void Probe(uint32_t item);
    void EnvironmentAlong(const float normal[3], int& face, float rgb[3]) const;
    /// Writes the finished solve's outputs (the worker is idle with respect to the solve).
    void Publish();

    UpdateManagerProperties m_Properties;
    FalloffTable m_Falloff;
    std::thread m_Thread;
    std::thread::id m_ThreadID;
    mutable std::mutex m_Mutex;
    /// Held by the commands that change the system and probe-set lists, and by Publish.
    std::mutex m_ListMutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::vector<std::function<void()>> m_Commands;
    std::function<void()> m_Reserved;
    bool m_Quit = false;
    bool m_Running = false;
    bool m_SolvePending = false;

    // Worker-thread state.
    std::vector<CpuSystem*> m_Systems;
    std::vector<ProbeSet*> m_ProbeSets;
    std::vector<LightDesc> m_Lights;
    std::vector<float> m_Environment;
    int32_t m_EnvironmentResolution = 0;
    WorkerProperties m_WorkerProperties;
    /// Per phase item: the system and its first cluster or texel.
    std::vector<uint32_t> m_ItemSystem;
    std::vector<uint32_t> m_ItemFirst;
    Worker* m_Worker = nullptr;
};

/// The per-phase work hand-out the thread group's tasks share.
class Worker
{
public:
    explicit Worker(MultithreadCpuUpdateManager& manager) : m_Manager(manager) {}
    MultithreadCpuUpdateManager& m_Manager;
    std::atomic<uint32_t> m_Next{0};
    uint32_t m_Count = 0;
    int m_Phase = 0;
};
} // namespace Glimmer

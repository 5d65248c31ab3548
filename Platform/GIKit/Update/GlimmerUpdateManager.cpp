/*
 * Computes indirect light for a scene on a background thread and hands it to the caller as RGBM
 * textures and probe coefficients. Changes to systems, lights, probe sets and the environment
 * become commands that one worker thread runs in order, so solver state changes between solves and
 * not during them. Update waits for the last solve, publishes its staged results on the calling
 * thread and queues the next, so output trails its inputs by one Update. A solve runs input
 * lighting, bounce, output and probes in that order, and each phase is cut into numbered items
 * that a thread group can share. m_Mutex guards the queue and its flags, while m_ListMutex keeps
 * the lists still while Publish walks them.
 */
#include "Platform/GIKit/Update/GlimmerUpdateManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/GIKit/Memory/GlimmerAllocator.h"
#include "Platform/GIKit/Textures/GlimmerGpuTexture.h"
#include "Platform/GIKit/Threads/GlimmerThreadGroup.h"

namespace Glimmer
{
namespace
{
// Items a thread claims at once; a larger chunk means fewer atomic operations but a less even
// split near the end of a phase.
constexpr uint32_t kChunk = 8;
// Brightest channel value the output can hold. Whatever decodes the texture has to multiply by the
// same 5.
constexpr float kRGBMRange = 5.0f;

enum Phase : int
{
    kInputPhase = 1,
    kBouncePhase = 2,
    kOutputPhase = 3,
    kProbePhase = 4,
};

uint8_t ToByte(float v)
{
    // Adding a half rounds to nearest instead of down: 0.5 gives 127.5 + 0.5 = 128.
    v = std::clamp(v, 0.0f, 1.0f);
    return uint8_t(v * 255.0f + 0.5f);
}
} // namespace

FalloffTable::FalloffTable()
{
    // An inverse-square curve brought to zero at the range: 1 / (1 + 25 x) x (1 - x) over x = d^2 / r^2.
    for (int i = 0; i <= kSize; ++i)
    {
        const float x = float(i) / float(kSize);
        m_Values[i] = (1.0f / (1.0f + 25.0f * x)) * (1.0f - x);
    }
}

// Linear interpolation over the squared distance ratio, which spares callers a square root. At
// half the range x is 0.25, giving about 1 / 7.25 x 0.75 = 0.103.
float FalloffTable::Lookup(float x) const
{
    // Written as a negated test so that NaN also lands here, along with negative values.
    if (!(x >= 0.0f))
        return m_Values[0];
    // Besides ending the falloff, this keeps i below kSize, so reading entry i + 1 stays inside
    // the table.
    if (x >= 1.0f)
        return 0.0f;
    const float at = x * float(kSize);
    const int i = int(at);
    const float t = at - float(i);
    return m_Values[i] + (m_Values[i + 1] - m_Values[i]) * t;
}

// The three data pointers are kept, not copied, and the destructor does not free them, so they
// must outlive the system. A null core gives empty buffers, and IsValid then reports false.
CpuSystem::CpuSystem(const RadiosityCore* core, const InputWorkspace* workspace, const VisibilityData* visibility)
    : m_Core(core), m_Workspace(workspace), m_Visibility(visibility)
{
    // Three floats a cluster for the input and for both bounce buffers; the staging image takes
    // four bytes a texel.
    const size_t clusters = core != nullptr ? size_t(core->clusterCount) * 3 : 0;
    m_Input.assign(clusters, 0.0f);
    m_Bounce[0].assign(clusters, 0.0f);
    m_Bounce[1].assign(clusters, 0.0f);
    if (core != nullptr)
        m_Staging.assign(size_t(core->width) * size_t(core->height) * 4, 0);
}

CpuSystem::~CpuSystem()
{
    for (IGpuTexture*& texture : m_OutputTextures)
    {
        if (texture != nullptr)
            texture->Release();
        texture = nullptr;
    }
}

IGpuTexture* CpuSystem::GetOutputTexture(int32_t index) const
{
    return index >= 0 && index < kOutputCount ? m_OutputTextures[index] : nullptr;
}

bool CpuSystem::IsOutputUpdated(int32_t index) const
{
    return index >= 0 && index < kOutputCount && m_OutputUpdated[index];
}

void CpuSystem::SetOutputUpdated(int32_t index, bool updated)
{
    if (index >= 0 && index < kOutputCount)
        m_OutputUpdated[index] = updated;
}

void CpuSystem::SetEnvironment(const Guid& environment)
{
    // Compare before storing, or a change could no longer be noticed.
    if (environment != m_Environment)
        m_ChangeFlags |= kInputsChanged;
    m_Environment = environment;
}

// A buffer whose cluster count differs from the core's is ignored and the previous one stays; null
// is accepted and clears it. The solver indexes these buffers by the core's cluster numbers
// without further checks.
void CpuSystem::SetAlbedoData(const AlbedoBuffer* albedo, const EmissiveBuffer* emissive)
{
    const uint32_t clusters = m_Core != nullptr ? m_Core->clusterCount : 0;
    if (albedo == nullptr || albedo->clusterCount == clusters)
        m_Albedo = albedo;
    if (emissive == nullptr || emissive->clusterCount == clusters)
        m_Emissive = emissive;
    m_ChangeFlags |= kInputsChanged;
}

// Destroys the object in place and returns its memory to the kit's allocator, so it suits only
// systems made through that allocator. The pointer is dead afterwards.
void CpuSystem::Release()
{
    this->~CpuSystem();
    Free(this, "CpuSystem");
}

// The counts must agree because one cluster number indexes the core, the workspace and the
// visibility data alike.
bool CpuSystem::IsValid() const
{
    return m_Core != nullptr && m_Workspace != nullptr && m_Visibility != nullptr &&
           m_Workspace->clusterCount == m_Core->clusterCount && m_Visibility->clusterCount == m_Core->clusterCount;
}

// Claims the next chunk of the current phase and runs it, returning false once there is nothing
// further to claim. With 20 items the chunks are 0-7, 8-15 and 16-19, and the last returns false
// at once. Other threads may still be busy with their chunks at that point.
bool WorkerStep(Worker* worker, int32_t /*threadIndex*/)
{
    if (worker == nullptr)
        return false;
    // The atomic add gives each caller a different range without a lock. The counter may run past
    // m_Count, which the next test catches.
    const uint32_t begin = worker->m_Next.fetch_add(kChunk);
    if (begin >= worker->m_Count)
        return false;
    const uint32_t end = std::min(begin + kChunk, worker->m_Count);
    for (uint32_t item = begin; item < end; ++item)
        worker->m_Manager.DoItem(worker->m_Phase, item);
    return end < worker->m_Count;
}

MultithreadCpuUpdateManager::MultithreadCpuUpdateManager(const UpdateManagerProperties& properties, void* /*log*/)
    : m_Properties(properties)
{
    m_Worker = New<Worker>("Worker", *this);
    // Held to the end of the constructor so that the new thread, which takes the same lock first,
    // cannot run commands before m_ThreadID is set. MustQueue depends on that ID.
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Running = true;
    m_Thread = std::thread([this] { WorkerMain(); });
    m_ThreadID = m_Thread.get_id();
}

MultithreadCpuUpdateManager::~MultithreadCpuUpdateManager()
{
    // The thread has to be joined first, since its commands use the systems, probe sets, thread
    // group and worker released below.
    Shutdown();
    for (CpuSystem* system : m_Systems)
        system->Release();
    for (ProbeSet* probeSet : m_ProbeSets)
        Delete(probeSet, "ProbeSet");
    if (m_Properties.m_ThreadGroup != nullptr)
        m_Properties.m_ThreadGroup->Release();
    Delete(m_Worker, "Worker");
}

void MultithreadCpuUpdateManager::Release()
{
    // The destructor calls Shutdown again, which then returns early because m_Running is already
    // false.
    Shutdown();
    this->~MultithreadCpuUpdateManager();
    Free(this, "MultithreadCpuUpdateManager");
}

bool MultithreadCpuUpdateManager::MustQueue() const
{
    // Commands issued on the worker thread itself run directly. Queued ones would wait behind the
    // running batch, and a flush there would wait for itself.
    return std::this_thread::get_id() != m_ThreadID;
}

// Hands out the single slot that Commit moves into the queue. The slot has no lock of its own, so
// one thread at a time may be between Reserve and Commit.
std::function<void()>* MultithreadCpuUpdateManager::Reserve()
{
    m_Reserved = nullptr;
    return &m_Reserved;
}

void MultithreadCpuUpdateManager::Commit()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Commands.push_back(std::move(m_Reserved));
    // A moved-from std::function has an unspecified value, so the slot is emptied explicitly.
    m_Reserved = nullptr;
}

void MultithreadCpuUpdateManager::Signal()
{
    m_Wake.notify_one();
}

// Returns false, with the command dropped, once the manager has shut down. The caller then still
// owns whatever the command was meant to take over.
bool MultithreadCpuUpdateManager::Queue(std::function<void()> command)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Running)
            return false;
    }
    if (!MustQueue())
    {
        command();
        return true;
    }
    *Reserve() = std::move(command);
    Commit();
    Signal();
    return true;
}

void MultithreadCpuUpdateManager::WorkerMain()
{
    {
        // Waits for the constructor to finish.
        std::lock_guard<std::mutex> lock(m_Mutex);
    }
    if (m_Properties.m_ThreadGroup != nullptr)
        m_Properties.m_ThreadGroup->Start(nullptr);
    std::vector<std::function<void()>> commands;
    for (;;)
    {
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            // The predicate covers both spurious wake-ups and a notify sent before the wait began.
            m_Wake.wait(lock, [this] { return m_Quit || !m_Commands.empty(); });
            // Quit counts only when the queue is empty, so commands queued before it still run.
            if (m_Commands.empty() && m_Quit)
                break;
            // Takes the whole batch and runs it unlocked. Commands such as the end of a solve lock
            // m_Mutex themselves and would deadlock if it were still held.
            commands.swap(m_Commands);
        }
        for (std::function<void()>& command : commands)
            command();
        commands.clear();
    }
    if (m_Properties.m_ThreadGroup != nullptr)
        m_Properties.m_ThreadGroup->Stop();
}

void MultithreadCpuUpdateManager::Shutdown()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Running)
            return;
        m_Quit = true;
    }
    m_Wake.notify_one();
    m_Thread.join();
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Running = false;
    m_SolvePending = false;
    // Wakes threads waiting in Update or FlushCommands; both also stop waiting when m_Running is
    // false.
    m_Idle.notify_all();
}

// Queues a marker behind the commands already there and blocks until it has run. A solve in the
// queue is waited for too, so this can take as long as a full solve.
void MultithreadCpuUpdateManager::FlushCommands()
{
    bool done = false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Running)
            return;
    }
    // done lives on this stack frame and is captured by reference, so the function must not return
    // before the marker has run.
    Queue([this, &done] {
        std::lock_guard<std::mutex> lock(m_Mutex);
        done = true;
        m_Idle.notify_all();
    });
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Idle.wait(lock, [&] { return done || !m_Running; });
}

bool MultithreadCpuUpdateManager::IsUpdatePending() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_SolvePending;
}

// Copies finished results from staging memory to the output textures and probe arrays. Update
// calls it when no solve is pending, so the staging data is not being written meanwhile.
void MultithreadCpuUpdateManager::Publish()
{
    std::lock_guard<std::mutex> lists(m_ListMutex);
    for (CpuSystem* system : m_Systems)
    {
        IGpuTexture* output = system->m_OutputTextures[0];
        // A system whose texture offers no texel pointer keeps m_HasResult set and is tried again
        // at the next publish.
        if (!system->m_HasResult || output == nullptr)
            continue;
        IGpuTextureUpdater* updater = output->GetUpdater();
        uint8_t* texels = updater != nullptr ? static_cast<uint8_t*>(updater->GetTexelPointer()) : nullptr;
        if (texels == nullptr)
            continue;
        const size_t rowBytes = size_t(system->m_Core->width) * 4;
        // Copied row by row because the texture's row pitch may be larger than the packed staging
        // rows.
        for (int32_t y = 0; y < system->m_Core->height; ++y)
            std::memcpy(texels + std::ptrdiff_t(y) * updater->GetRowPitch(), &system->m_Staging[size_t(y) * rowBytes],
                        rowBytes);
        system->m_HasResult = false;
        system->m_OutputUpdated[0] = true;
        system->Commit();
    }
    for (ProbeSet* probeSet : m_ProbeSets)
    {
        if (!probeSet->hasResult)
            continue;
        // The caller's array must hold 12 floats a probe and stay valid for as long as the set is
        // registered.
        std::memcpy(probeSet->output, probeSet->staging.data(), probeSet->staging.size() * sizeof(float));
        probeSet->hasResult = false;
    }
}

void MultithreadCpuUpdateManager::Update()
{
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // Limits the work to one solve in flight; a caller that runs faster than the solver blocks
        // here.
        m_Idle.wait(lock, [this] { return !m_SolvePending || !m_Running; });
        if (!m_Running)
            return;
    }
    Publish();
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Set before queueing. Set afterwards, it could overwrite the worker's reset and leave the
        // next Update waiting for a solve that had already ended.
        m_SolvePending = true;
    }
    Queue([this] {
        Solve();
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_SolvePending = false;
        m_Idle.notify_all();
    });
}

CpuSystem* MultithreadCpuUpdateManager::CreateCpuSystem(const RadiosityCore* core, const InputWorkspace* workspace,
                                                        const VisibilityData* visibility)
{
    return New<CpuSystem>("CpuSystem", core, workspace, visibility);
}

// Builds a system without registering it; it takes part in solves after EnqueueAddSystem. Null
// inputs or differing cluster counts give null.
CpuSystem* MultithreadCpuUpdateManager::AllocateSystem(const RadiosityCore* core, const InputWorkspace* workspace,
                                                       const VisibilityData* visibility, int32_t outputCount)
{
    if (core == nullptr || workspace == nullptr || visibility == nullptr)
        return nullptr;
    if (workspace->clusterCount != core->clusterCount || visibility->clusterCount != core->clusterCount)
        return nullptr;
    CpuSystem* system = CreateCpuSystem(core, workspace, visibility);
    // With an outputCount of 0 the system has no texture but still bounces light and can feed
    // probes.
    for (int32_t i = 0; system != nullptr && i < outputCount && i < CpuSystem::kOutputCount; ++i)
        system->m_OutputTextures[i] = system->CreateOutputTexture(i);
    return system;
}

ProbeSet* MultithreadCpuUpdateManager::AllocateProbeSet(const ProbeSetCore* core, int32_t /*reserved*/,
                                                        const void* /*positions*/, int32_t /*format*/, float* output)
{
    if (core == nullptr || output == nullptr)
        return nullptr;
    ProbeSet* probeSet = New<ProbeSet>("ProbeSet");
    if (probeSet != nullptr)
    {
        probeSet->core = core;
        probeSet->output = output;
    }
    return probeSet;
}

void MultithreadCpuUpdateManager::ReleaseProbeSet(ProbeSet* probeSet)
{
    if (probeSet != nullptr)
        Delete(probeSet, "ProbeSet");
}

// Checks on the calling thread so that a bad system is refused at once. On true the manager owns
// the system and later releases it; the albedo and emissive buffers are borrowed and must stay
// alive while in use.
bool MultithreadCpuUpdateManager::EnqueueAddSystem(CpuSystem* system, const AlbedoBuffer* albedo,
                                                   const EmissiveBuffer* emissive)
{
    if (system == nullptr || !system->IsValid())
        return false;
    const uint32_t clusters = system->m_Core->clusterCount;
    if ((albedo != nullptr && albedo->clusterCount != clusters) ||
        (emissive != nullptr && emissive->clusterCount != clusters))
        return false;
    return Queue([this, system, albedo, emissive] {
        std::lock_guard<std::mutex> lists(m_ListMutex);
        system->m_Albedo = albedo;
        system->m_Emissive = emissive;
        for (CpuSystem*& existing : m_Systems)
        {
            // A system with a known GUID replaces the old one in its slot, which keeps the solve
            // order and keeps GUIDs unique in the list.
            if (existing->GetGuid() == system->GetGuid())
            {
                existing->Release();
                existing = system;
                return;
            }
        }
        m_Systems.push_back(system);
    });
}

// Sees only systems whose add command has already run. It takes no lock, so the list must not
// change during the call.
CpuSystem* MultithreadCpuUpdateManager::FindSystem(const Guid& id) const
{
    for (CpuSystem* system : m_Systems)
        if (system != nullptr && system->GetGuid() == id)
            return system;
    return nullptr;
}

// The lookup runs as a command because the light list is used only by commands and the solve.
// FlushCommands keeps the referenced locals alive until it has run; light stays untouched when the
// id is unknown.
bool MultithreadCpuUpdateManager::GetLight(const Guid& id, LightDesc& light)
{
    bool found = false;
    Queue([this, &id, &light, &found] {
        for (const LightDesc& existing : m_Lights)
            if (existing.id == id)
            {
                light = existing;
                found = true;
            }
    });
    FlushCommands();
    return found;
}

void MultithreadCpuUpdateManager::EnqueueRemoveSystem(const Guid& id)
{
    Queue([this, id] {
        std::lock_guard<std::mutex> lists(m_ListMutex);
        for (size_t i = 0; i < m_Systems.size(); ++i)
        {
            if (m_Systems[i]->GetGuid() == id)
            {
                m_Systems[i]->Release();
                m_Systems.erase(m_Systems.begin() + std::ptrdiff_t(i));
                return;
            }
        }
    });
}

bool MultithreadCpuUpdateManager::EnqueueAddProbeSet(ProbeSet* probeSet)
{
    if (probeSet == nullptr || probeSet->core == nullptr)
        return false;
    return Queue([this, probeSet] {
        std::lock_guard<std::mutex> lists(m_ListMutex);
        // Three colour channels with four values each make 12 floats a probe. Sizing them here
        // guarantees room before the first solve that includes the set.
        probeSet->staging.assign(size_t(probeSet->core->probeCount) * 12, 0.0f);
        m_ProbeSets.push_back(probeSet);
    });
}

// The id is that of the system the probes belong to, not of the set. The first match is removed,
// so two sets on one system need two calls.
void MultithreadCpuUpdateManager::EnqueueRemoveProbeSet(const Guid& id)
{
    Queue([this, id] {
        std::lock_guard<std::mutex> lists(m_ListMutex);
        for (size_t i = 0; i < m_ProbeSets.size(); ++i)
        {
            if (m_ProbeSets[i]->core->system == id)
            {
                Delete(m_ProbeSets[i], "ProbeSet");
                m_ProbeSets.erase(m_ProbeSets.begin() + std::ptrdiff_t(i));
                return;
            }
        }
    });
}

// Adds the light, or replaces the one with the same id in place.
void MultithreadCpuUpdateManager::EnqueueSetLight(const LightDesc& light)
{
    Queue([this, light] {
        for (LightDesc& existing : m_Lights)
        {
            if (existing.id == light.id)
            {
                existing = light;
                return;
            }
        }
        m_Lights.push_back(light);
    });
}

void MultithreadCpuUpdateManager::EnqueueRemoveLight(const Guid& id)
{
    Queue([this, id] {
        m_Lights.erase(std::remove_if(m_Lights.begin(), m_Lights.end(),
                                      [&](const LightDesc& light) { return light.id == id; }),
                       m_Lights.end());
    });
}

void MultithreadCpuUpdateManager::EnqueueWorkerProperties(const WorkerProperties& properties)
{
    Queue([this, properties] { m_WorkerProperties = properties; });
}

void MultithreadCpuUpdateManager::EnqueueSystemOrder(int32_t /*hint*/)
{
    // Systems solve in the order they were added; -1 asks to keep it.
    Queue([] {});
}

// One environment serves all systems, whatever id is passed. Texels are six square faces of four
// floats, so a resolution of 16 reads 16 x 16 x 6 x 4 = 6144 floats.
void MultithreadCpuUpdateManager::EnqueueUpdateEnvironment(const Guid& /*id*/, int32_t resolution, const float* texels)
{
    if (resolution <= 0 || resolution > 256 || texels == nullptr)
        return;
    // Copied before returning, so the caller may free its texels straight away. The lambda is
    // mutable so that this copy can be moved on into m_Environment.
    std::vector<float> copy(texels, texels + size_t(resolution) * size_t(resolution) * 6 * 4);
    Queue([this, resolution, copy = std::move(copy)]() mutable {
        m_EnvironmentResolution = resolution;
        m_Environment = std::move(copy);
    });
}

void MultithreadCpuUpdateManager::EnqueueClearEnvironment(const Guid& /*id*/)
{
    Queue([this]() {
        // A resolution of 0 makes EnvironmentAlong return black before it indexes the emptied
        // texels.
        m_EnvironmentResolution = 0;
        m_Environment.clear();
    });
}

int32_t MultithreadCpuUpdateManager::GetSystemCount() const
{
    int32_t count = 0;
    // Waits so that adds and removals queued earlier are counted; the call can therefore block
    // behind a solve.
    const_cast<MultithreadCpuUpdateManager*>(this)->FlushCommands();
    std::lock_guard<std::mutex> lock(m_Mutex);
    count = int32_t(m_Systems.size());
    return count;
}

// Runs one phase over items 0 to items - 1, on the thread group if it has threads and otherwise on
// the calling thread.
void MultithreadCpuUpdateManager::RunPhase(int phase, uint32_t items, const char* name)
{
    if (items == 0)
        return;
    m_Worker->m_Phase = phase;
    m_Worker->m_Count = items;
    // The previous phase left the counter at or past its end, so without this reset no item would
    // be claimed.
    m_Worker->m_Next.store(0);
    IThreadGroup* group = m_Properties.m_ThreadGroup;
    if (group == nullptr || group->GetNumThreads() <= 0)
    {
        while (WorkerStep(m_Worker, 0))
        {
        }
        return;
    }
    std::vector<TaskProcessor> tasks(size_t(group->GetNumThreads()));
    for (size_t i = 0; i < tasks.size(); ++i)
        tasks[i] = TaskProcessor{m_Worker, m_Properties.m_Limiter, int32_t(i)};
    group->Execute(tasks.data(), name);
}

// Rebuilds the item tables on each solve, since systems and probe sets may have changed. Systems
// with 100 and 50 clusters give the starts 0, 100 and the total 150.
void MultithreadCpuUpdateManager::Solve()
{
    // Item tables: per phase the items of every system in order.
    uint32_t clusters = 0, texels = 0;
    std::vector<uint32_t> clusterStart, texelStart;
    for (CpuSystem* system : m_Systems)
    {
        clusterStart.push_back(clusters);
        texelStart.push_back(texels);
        clusters += system->m_Core->clusterCount;
        // A system without an output texture contributes no texels and is skipped in the output
        // phase.
        texels += system->m_OutputTextures[0] != nullptr ? uint32_t(system->m_Core->width * system->m_Core->height) : 0u;
    }
    clusterStart.push_back(clusters);
    texelStart.push_back(texels);

    m_ItemFirst = clusterStart;
    RunPhase(kInputPhase, clusters, "Input Lighting");
    // Must sit between the two phases: from here on m_Current names the buffer that Bounce fills
    // and that Output and Probe then read.
    for (CpuSystem* system : m_Systems)
        system->m_Current = 1 - system->m_Current; // the bounce writes the new buffer from the old one
    RunPhase(kBouncePhase, clusters, "Solvers");
    m_ItemFirst = texelStart;
    RunPhase(kOutputPhase, texels, "Output");
    for (CpuSystem* system : m_Systems)
        system->m_HasResult = system->m_OutputTextures[0] != nullptr;
    uint32_t probes = 0;
    m_ItemFirst.clear();
    for (ProbeSet* probeSet : m_ProbeSets)
    {
        m_ItemFirst.push_back(probes);
        probes += probeSet->core->probeCount;
    }
    m_ItemFirst.push_back(probes);
    RunPhase(kProbePhase, probes, "Probes");
    for (ProbeSet* probeSet : m_ProbeSets)
        probeSet->hasResult = true;
}

void MultithreadCpuUpdateManager::DoItem(int phase, uint32_t item)
{
    switch (phase)
    {
    case kInputPhase: InputLighting(item); break;
    case kBouncePhase: Bounce(item); break;
    case kOutputPhase: Output(item); break;
    case kProbePhase: Probe(item); break;
    default: break;
    }
}

namespace
{
/// The index of the owner of `item` in a table of first items (the last entry is the total).
size_t Owner(const std::vector<uint32_t>& first, uint32_t item)
{
    // Finds the first start above the item and steps back one. With starts 0, 100, 150, item 120
    // belongs to owner 1 as its local item 20. Owners without items share a start with the next
    // one and are passed over.
    return size_t(std::upper_bound(first.begin(), first.end(), item) - first.begin()) - 1;
}
} // namespace

// Looks up the cube map texel that a direction hits. The largest component picks the face, in the
// order +x, -x, +y, -y, +z, -z, and the other two divided by it give the position on the face.
// face is set even without an environment, because InputLighting also uses it to index the sky
// visibility.
void MultithreadCpuUpdateManager::EnvironmentAlong(const float n[3], int& face, float rgb[3]) const
{
    const float ax = std::fabs(n[0]), ay = std::fabs(n[1]), az = std::fabs(n[2]);
    float ma, sc, tc;
    if (ax >= ay && ax >= az)
    {
        face = n[0] >= 0 ? 0 : 1;
        ma = ax, sc = n[0] >= 0 ? -n[2] : n[2], tc = -n[1];
    }
    else if (ay >= az)
    {
        face = n[1] >= 0 ? 2 : 3;
        ma = ay, sc = n[0], tc = n[1] >= 0 ? n[2] : -n[2];
    }
    else
    {
        face = n[2] >= 0 ? 4 : 5;
        ma = az, sc = n[2] >= 0 ? n[0] : -n[0], tc = -n[1];
    }
    rgb[0] = rgb[1] = rgb[2] = 0.0f;
    const int32_t r = m_EnvironmentResolution;
    if (r <= 0 || ma <= 0.0f)
        return;
    // The quotient spans -1 to 1 and maps to 0 to r; the clamp catches the far edge, where exactly
    // 1 would give r.
    const int x = std::clamp(int((sc / ma + 1.0f) * 0.5f * float(r)), 0, r - 1);
    const int y = std::clamp(int((tc / ma + 1.0f) * 0.5f * float(r)), 0, r - 1);
    // For the normal (0, 0, 1) at resolution 16 the face is 4 and x = y = 8, so the index is ((4 x
    // 16 + 8) x 16 + 8) x 4 = 4640.
    const float* texel = &m_Environment[((size_t(face) * size_t(r) + size_t(y)) * size_t(r) + size_t(x)) * 4];
    rgb[0] = texel[0], rgb[1] = texel[1], rgb[2] = texel[2];
}

// Sums a cluster's emission, the sky along its normal and the lights. It writes only its own three
// floats, so items can run in parallel without locks.
void MultithreadCpuUpdateManager::InputLighting(uint32_t item)
{
    const size_t s = Owner(m_ItemFirst, item);
    CpuSystem& system = *m_Systems[s];
    const uint32_t c = item - m_ItemFirst[s];
    const Cluster& cluster = system.m_Workspace->clusters[c];
    float light[3] = {0, 0, 0};
    if (system.m_Emissive != nullptr)
        for (int k = 0; k < 3; ++k)
            light[k] += system.m_Emissive->rgba[c * 4 + k];
    int face = 0;
    float sky[3];
    EnvironmentAlong(cluster.normal, face, sky);
    const float visibility = system.m_Visibility->sky[size_t(c) * 6 + size_t(face)];
    for (int k = 0; k < 3; ++k)
        light[k] += sky[k] * visibility;
    const float* n = cluster.normal;
    for (const LightDesc& desc : m_Lights)
    {
        float l[3], scale = 1.0f;
        if (desc.type == kDirectionalLight)
        {
            // Negated because l points from the cluster towards the light.
            l[0] = -desc.direction[0], l[1] = -desc.direction[1], l[2] = -desc.direction[2];
        }
        else
        {
            float d[3] = {desc.position[0] - cluster.position[0], desc.position[1] - cluster.position[1],
                          desc.position[2] - cluster.position[2]};
            const float d2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
            const float range2 = desc.range * desc.range;
            // Skips lights without a positive range and clusters beyond it. A distance of zero is
            // skipped too, as it would divide by zero below.
            if (!(range2 > 0.0f) || !(d2 < range2) || d2 <= 0.0f)
                continue;
            const float length = std::sqrt(d2);
            for (int k = 0; k < 3; ++k)
                l[k] = d[k] / length;
            scale = m_Falloff.Lookup(d2 / range2);
            if (desc.type == kSpotLight)
            {
                // Cosine of the angle between the beam and the line to the cluster, given a unit
                // direction. A spotCosine of 0.5 lights up to 60 degrees from the axis, with a
                // hard edge.
                const float along = -(l[0] * desc.direction[0] + l[1] * desc.direction[1] + l[2] * desc.direction[2]);
                if (along < desc.spotCosine)
                    continue;
            }
        }
        const float cosine = std::max(0.0f, n[0] * l[0] + n[1] * l[1] + n[2] * l[2]);
        for (int k = 0; k < 3; ++k)
            light[k] += desc.color[k] * cosine * scale;
    }
    for (int k = 0; k < 3; ++k)
        system.m_Input[size_t(c) * 3 + size_t(k)] = light[k];
}

// Adds one bounce: light gathered from the previous solve's buffer through the cluster's row of
// form factors. Further bounces build up over successive solves. The cost grows with the square of
// the cluster count.
void MultithreadCpuUpdateManager::Bounce(uint32_t item)
{
    const size_t s = Owner(m_ItemFirst, item);
    CpuSystem& system = *m_Systems[s];
    const uint32_t c = item - m_ItemFirst[s];
    const uint32_t count = system.m_Core->clusterCount;
    const float* previous = system.m_Bounce[1 - system.m_Current].data();
    // Widened to size_t before multiplying, since cluster times count can exceed 32 bits.
    const float* row = system.m_Core->formFactors + size_t(c) * count;
    float gathered[3] = {0, 0, 0};
    for (uint32_t j = 0; j < count; ++j)
        for (int k = 0; k < 3; ++k)
            gathered[k] += row[j] * previous[size_t(j) * 3 + size_t(k)];
    const float scale = m_WorkerProperties.bounceScale;
    float* out = system.m_Bounce[system.m_Current].data() + size_t(c) * 3;
    for (int k = 0; k < 3; ++k)
    {
        // Without an albedo buffer the cluster reflects nothing and keeps just its input light.
        const float albedo = system.m_Albedo != nullptr ? system.m_Albedo->rgba[c * 4 + uint32_t(k)] : 0.0f;
        out[k] = system.m_Input[size_t(c) * 3 + size_t(k)] + albedo * scale * gathered[k];
    }
}

void MultithreadCpuUpdateManager::Output(uint32_t item)
{
    const size_t s = Owner(m_ItemFirst, item);
    CpuSystem& system = *m_Systems[s];
    const RadiosityCore& core = *system.m_Core;
    const uint32_t texel = item - m_ItemFirst[s];
    const float* b = system.m_Bounce[system.m_Current].data();
    float rgb[3] = {0, 0, 0};
    // gatherStart needs one entry more than there are texels. A texel whose two bounds are equal
    // gathers nothing and stays black.
    for (uint32_t g = core.gatherStart[texel]; g < core.gatherStart[texel + 1]; ++g)
        for (int k = 0; k < 3; ++k)
            rgb[k] += core.gather[g].weight * b[size_t(core.gather[g].cluster) * 3 + size_t(k)];
    const float scale = m_WorkerProperties.indirectOutputScale;
    for (float& v : rgb)
        v = std::max(0.0f, v * scale);
    // RGBM: the multiplier in alpha over a range of 5, rounded up so that the colour fits.
    const float peak = std::max({rgb[0], rgb[1], rgb[2], 1e-6f}) / kRGBMRange;
    // A peak of 0.7 gives 0.14 x 255 = 35.7, rounded up to 36, so red becomes 0.7 / (36 / 255 x 5)
    // = 0.992, or 253. The 1e-6 floor above keeps m at 1 / 255 or more, which avoids dividing by
    // zero for black. Colours above 5 are clipped.
    const float m = std::ceil(std::min(peak, 1.0f) * 255.0f) / 255.0f;
    uint8_t* out = &system.m_Staging[size_t(texel) * 4];
    for (int k = 0; k < 3; ++k)
        out[k] = ToByte(rgb[k] / (m * kRGBMRange));
    out[3] = ToByte(m);
}

void MultithreadCpuUpdateManager::Probe(uint32_t item)
{
    const size_t p = Owner(m_ItemFirst, item);
    ProbeSet& probeSet = *m_ProbeSets[p];
    const ProbeSetCore& core = *probeSet.core;
    const uint32_t probe = item - m_ItemFirst[p];
    float* out = probeSet.staging.data() + size_t(probe) * 12;
    // Staging keeps its values between solves and the loop below accumulates, so it has to start
    // from zero. A set whose system is absent therefore yields zeros.
    std::fill(out, out + 12, 0.0f);
    for (CpuSystem* system : m_Systems)
    {
        // The transfer rows are laid out for the core's cluster count, so a system with another
        // count cannot be used with them.
        if (system->GetGuid() != core.system || system->m_Core->clusterCount != core.clusterCount)
            continue;
        const float* b = system->m_Bounce[system->m_Current].data();
        // Output format 4: red's four values, then green's, then blue's.
        for (int k = 0; k < 4; ++k)
        {
            // Each probe has four consecutive rows of clusterCount weights, one for each value k.
            const float* transfer = core.transfer + (size_t(probe) * 4 + size_t(k)) * core.clusterCount;
            for (uint32_t c = 0; c < core.clusterCount; ++c)
                for (int ch = 0; ch < 3; ++ch)
                    out[ch * 4 + k] += transfer[c] * b[size_t(c) * 3 + size_t(ch)];
        }
        break;
    }
}
} // namespace Glimmer

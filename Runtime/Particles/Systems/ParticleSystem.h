// ParticleSystem: the component that owns one particle effect: its main settings, its seventeen modules,
// the main and staging particle blocks and its runtime state; playback (play, stop, clear, simulate with
// prewarm and start delay), the per-frame update of every listed system in jobs, and one system's
// simulation step.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/Modules/ShapeModule.h"
#include "Runtime/Particles/Systems/ParticleSystemParticles.h"

class InitialModule;
class SizeModule;
class RotationModule;
class ColorModule;
class UVModule;
class VelocityModule;
class InheritVelocityModule;
class ForceModule;
class ExternalForcesModule;
class ClampVelocityModule;
class SizeBySpeedModule;
class RotationBySpeedModule;
class ColorBySpeedModule;
class CollisionModule;
class SubModule;
class ParticleSystemRenderer;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;
struct SubEmitCommand;
struct SubEmitterRecord;

/// The eight modules the renderer's geometry jobs evaluate, in this order; they live as long as the main
/// block (a job holding a reference to the block frees them with it).
struct ParticleRenderModules
{
    ColorModule* color = nullptr;
    ColorBySpeedModule* colorBySpeed = nullptr;
    InitialModule* initial = nullptr;
    RotationModule* rotation = nullptr;
    RotationBySpeedModule* rotationBySpeed = nullptr;
    SizeModule* size = nullptr;
    SizeBySpeedModule* sizeBySpeed = nullptr;
    UVModule* uv = nullptr;
};

/// The time values the particle update reads: the frame's delta time, the fixed step and the clock.
struct ParticleClock
{
    float deltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    double time = 0.0;
    /// Seconds since the current scene finished loading.
    double sceneTime = 0.0;
};

class ParticleSystem : public Quarn::Component
{
    QUARN_DECLARE_CLASS(ParticleSystem, Quarn::Component)

public:
    /// Logged, with the system as context, when a prewarm cannot be computed in float precision.
    static constexpr const char* kPrewarmPrecisionError =
        "Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large "
        "value.";
    /// Start-up reservation limit of the main block.
    static constexpr size_t kMaxReservedParticles = 50000;

    ParticleSystem(MemoryLabel label, ObjectCreationMode mode);
    ~ParticleSystem() override;

    static const char* GetTypeString() { return kClassName; }
    /// Version 2: the component, the main settings at its level, then the seventeen modules as child nodes.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    /// Creates the update list and registers the messages and the player-loop hooks; at class clean-up the
    /// list goes.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int32_t mode) override;
    /// The main settings and every module back to their defaults; a renderer is added when there is none.
    void ResetFromContext() override;
    /// Finishes the jobs, stops, empties both blocks and leaves the update list.
    void Deactivate(int32_t mode) override;

    // Playback (main thread).
    /// Starts playing (from time 0 when a restart is due; with `allowPrewarm` a looping prewarm system is
    /// simulated ahead first). Nothing on an inactive game object.
    void Play(bool allowPrewarm = true);
    /// Stops emitting; the living particles go on until they die.
    void Stop();
    /// Empties both blocks; a system that stops emitting stops playing unless `keepPlaying`.
    void Clear(bool updateBounds, bool keepPlaying);
    /// Advances by `time` seconds in fixed steps (from the start after a restart, with the start delay and
    /// prewarm rules) and leaves the system paused there.
    void Simulate(float time, bool restart);
    bool IsPlaying() const;
    size_t GetParticleCount() const { return m_Particles->GetCount(); }
    /// Stored unclamped; the simulation advances by max(speed, 0).
    void SetPlaybackSpeed(float speed);
    float GetPlaybackSpeed() const;
    void SetEmissionRate(float rate);
    float GetEmissionRate() const;
    void SetStartSpeed(float speed);
    float GetStartSpeed() const;
    /// Whether the closed-form simulation may be used for this system.
    bool IsProcedural() const;
    /// An invisible system that can be simulated in closed form stops simulating until it becomes visible.
    void Cull();
    /// A culled system catches up (or, past its end, stops) when its renderer becomes visible.
    void OnBecameVisible();
    /// A system in closed form with particles is culled when its renderer in the scene becomes invisible.
    void OnBecameInvisible();

    // The per-frame update of every listed system.
    /// Prepares every listed system and schedules its job; nothing when the frame's delta time is 0.
    static void BeginUpdateAll();
    /// Finishes the frame: sync, collision messages, and systems that died out stop playing.
    static void EndUpdateAll();
    /// Waits for the jobs and finishes every listed system.
    static void SyncJobs();
    /// The render thread's fence the next update waits for before particles change.
    static void SetRenderFence(uint32_t fence);
    /// The systems updated each frame.
    static size_t GetUpdateListSize();
    static ParticleSystem* GetUpdateListEntry(size_t index);
    /// Distributes the world-collision query budget over the listed systems.
    static void UpdateCollisionBudgets(int32_t raycastBudget);
    /// Tests and tools replace the clock the update reads (null: the time manager's).
    static void SetClockOverride(const ParticleClock* clock);
    static ParticleClock GetClock();

    void AddToUpdateList();
    void RemoveFromUpdateList();
    int32_t GetUpdateListIndex() const { return m_UpdateListIndex; }

    // One system's frame.
    void PrepareUpdate(bool fixedSteps, float dt);
    void UpdateFunction(ParticleSystemParticles& particles, bool fixedSteps, bool procedural, int32_t rayBudget,
                        float dt);
    void FinishUpdate();
    /// Appends the staging block's particles to the main block.
    void MergeStaging();
    /// This system emits the particles of a sub-emitter event of another one, into its staging block (at once
    /// during a simulation on the main thread) or its main block (a replayed event).
    void EmitSubParticles(const SubEmitCommand& command, bool intoStaging);
    /// Recomputes the emitter matrices and scales from the transform.
    void UpdateEmitterMatrices();
    /// Recomputes the particle bounds in simulation space: scanned from the particles, or predicted from the
    /// settings in closed form; a far-away box when there are none.
    void UpdateBounds();
    /// EvaluateRenderAttributes with this system's render modules.
    void EvaluateRenderAttributes(const ParticleSystemParticles& particles, ColorRGBA32* colors, float* sizes,
                                  float* sheetFrames, size_t from, size_t to) const;

    /// The render modules with the main block.
    ParticleRenderModules GetRenderModules() const;
    /// The texture-sheet module's tile counts when it is enabled, else 1 and 1.
    void GetTileCount(int32_t& tilesX, int32_t& tilesY) const;
    /// The colours, sizes and (when `frames` is given) sheet positions particles [from, to) are drawn with:
    /// their own values changed by the enabled colour and size modules, and the texture-sheet module's positions
    /// (zero when it is disabled or writes nothing). The renderer's jobs call it with the modules they hold.
    static void EvaluateRenderAttributes(const ParticleRenderModules& modules, const ParticleSystemParticles& block,
                                         ColorRGBA32* colors, float* sizes, float* frames, size_t from, size_t to);
    /// A reader's reference to the main block is dropped; the last one frees the block and its render modules.
    static void ReleaseRenderData(ParticleSystemParticles* block, const ParticleRenderModules& modules);

    /// Equal steps of at most 0.03 s (fixed steps: the fixed delta time).
    static float SubStep(float time, bool fixedSteps);
    /// Particles the system holds at most at once, from its rate, lifetime and bursts.
    size_t EstimateMaxParticles() const;
    /// The longest start lifetime plus `base` along the chains of sub-emitters below this system, each system
    /// once per path; 0 for none.
    float GetMaxSubEmitterLifetime(float base) const;

    ParticleSystemReadOnlyState& GetReadOnlyState() { return *m_ReadOnlyState; }
    const ParticleSystemReadOnlyState& GetReadOnlyState() const { return *m_ReadOnlyState; }
    ParticleSystemState& GetState() { return *m_State; }
    const ParticleSystemState& GetState() const { return *m_State; }
    ParticleSystemParticles& GetParticles() { return *m_Particles; }
    ParticleSystemParticles& GetStagingParticles() { return m_StagingParticles; }

    InitialModule& GetInitialModule() { return *m_InitialModule; }
    ShapeModule& GetShapeModule() { return m_ShapeModule; }
    EmissionModule& GetEmissionModule() { return m_EmissionModule; }
    SizeModule& GetSizeModule() { return *m_SizeModule; }
    RotationModule& GetRotationModule() { return *m_RotationModule; }
    ColorModule& GetColorModule() { return *m_ColorModule; }
    UVModule& GetUVModule() { return *m_UVModule; }
    VelocityModule& GetVelocityModule() { return *m_VelocityModule; }
    InheritVelocityModule& GetInheritVelocityModule() { return *m_InheritVelocityModule; }
    ForceModule& GetForceModule() { return *m_ForceModule; }
    ExternalForcesModule& GetExternalForcesModule() { return *m_ExternalForcesModule; }
    ClampVelocityModule& GetClampVelocityModule() { return *m_ClampVelocityModule; }
    SizeBySpeedModule& GetSizeBySpeedModule() { return *m_SizeBySpeedModule; }
    RotationBySpeedModule& GetRotationBySpeedModule() { return *m_RotationBySpeedModule; }
    ColorBySpeedModule& GetColorBySpeedModule() { return *m_ColorBySpeedModule; }
    CollisionModule& GetCollisionModule() { return *m_CollisionModule; }
    const CollisionModule& GetCollisionModule() const { return *m_CollisionModule; }
    SubModule& GetSubModule() { return *m_SubModule; }

    int32_t GetCollisionBudget() const { return m_CollisionBudget; }
    /// The collision events of the frame become the ones to send; the other list empties for the next.
    void FlipCollisionEvents();
    /// "OnParticleCollision" to this system's game object and each distinct target's, once per target.
    void SendCollisionMessages();
    /// The parent-chain rule of "OnTransformChanged": the topmost system's play-on-awake down the chain.
    void OnTransformChanged(uint32_t mask);

private:
    /// Visits the modules in stored order with their names, each read one checked; true when a check replaced
    /// a value that was not finite.
    template <class TransferFunction> bool TransferModules(TransferFunction& transfer);
    /// After a read: the procedural flags, the scaling-mode change and the once-per-system report of values
    /// that were not finite.
    void AfterRead(int32_t scalingModeBefore, bool replacedNonFinite);
    bool ComputeSupportsProcedural() const;
    /// Starts the restart of a play: the delay or the prewarm, time 0 and a fresh emission state.
    void RestartPlay(bool allowPrewarm);
    /// The time still to simulate for a prewarm or a restarted Simulate of `time`; false when the system
    /// would be over or float precision does not allow it (logged).
    bool ComputePrewarmStart(float time, float& remaining);
    /// One simulation of `time` seconds on the main thread, in fixed steps.
    void SimulateFixed(float time, bool procedural);
    /// Stops and empties after a failed prewarm or an expired play.
    void StopAndClear();
    void UpdateLoop(float step, bool procedural);
    /// Keeps a step's emission of `count` particles (`continuous` of them spread over the step) as a closed-form
    /// record, within the particle maximum.
    void AddProceduralEmission(float loopTime, int32_t count, int32_t continuous, float step);
    /// Starts every particle of the closed-form records again where its age puts it: start values, shape,
    /// start speed and gravity, then the rotation, velocity and force modules in closed form. Records whose
    /// particles all died go.
    void UpdateProcedural();
    void UpdateParticles(ParticleSystemParticles& particles, size_t first, float step);
    void UpdateModules(ParticleSystemParticles& particles, size_t first, size_t end, float step);
    void EmitParticles(ParticleSystemParticles& particles, int32_t continuous, int32_t count, float t, float step,
                       float extra);
    /// Starts particles [first, count) of `particles` born from `emitter` moving at `emitterVelocity`, spread
    /// over the step by `emission`'s interval and carried fraction.
    void StartParticles(ParticleSystemParticles& particles, size_t first, const ParticleEmissionState& emission,
                        const Vector3f& emitterVelocity, const Matrix4x4f& emitter, float step, float t, float extra,
                        int32_t continuous);
    // Sub-emitters.
    /// The set sub-emitters of `kind` (birth, collision, death) that resolve, in slot order.
    int ResolveSubEmitters(int kind, ParticleSystem* out[2]) const;
    /// The frame's records of every set sub-emitter; the sub-systems stop emitting on their own.
    void BuildSubEmitterLists();
    void FreeSubEmitterLists();
    /// The emission accumulators, the records and the room for recorded events of this frame.
    void PrepareSubEmitters(bool fixedSteps, float dt);
    /// A dry run of the frame's emission: how many sub-emitter events it may cause.
    int32_t EstimateSubEmitEvents(float dt, bool fixedSteps);
    /// Fires `record` at particle i for the window (t − dt, t] of a cycle of `duration`: emitted at once, or
    /// recorded for the main thread while the update runs in a job.
    void TriggerSubEmitter(ParticleEmissionState& emission, SubEmitterRecord& record, int kind, int index,
                           const ParticleSystemParticles& particles, size_t i, float t, float dt, float duration);
    /// The birth sub-emitters of particles [first, end) for a step of dt.
    void UpdateBirthSubEmitters(ParticleSystemParticles& particles, size_t first, size_t end, float dt);
    /// Every sub-emitter of `kind` (collision or death) fired once at particle i.
    void TriggerEventSubEmitters(int kind, const ParticleSystemParticles& particles, size_t i);
    void ReplaySubEmits();
    static constexpr int kMaxSubEmitterDepth = 32;
    static constexpr int kMaxSubEmitterVisits = 4096;
    float MaxSubEmitterLifetime(float base, const ParticleSystem** path, int depth, int& visits) const;
    // Collisions.
    /// The frame's planes from the plane transforms (main thread).
    void PreparePlanes();
    /// The planes in the system's space (in its job).
    void PlanesToLocal();
    /// The contacts and the response of particles [first, count) for a step of dt.
    void UpdateCollision(ParticleSystemParticles& particles, size_t first, float dt);
    /// Switches on the optional attributes the modules need, on both blocks.
    void EnableNeededAttributes(ParticleSystemParticles& particles);
    /// Runs the emission module when it is enabled; 0 (and no draw) when it is not.
    int32_t ComputeEmission(ParticleEmissionState& state, float t0, float t1, float dt, int32_t& continuous);

    static void UpdateJob(void* system);
    /// The renderer on the same game object, or null.
    ParticleSystemRenderer* GetRenderer() const;

    ParticleSystemParticles* m_Particles = nullptr;
    ParticleSystemParticles m_StagingParticles;
    ParticleSystemReadOnlyState* m_ReadOnlyState = nullptr;
    ParticleSystemState* m_State = nullptr;
    InitialModule* m_InitialModule = nullptr;
    ShapeModule m_ShapeModule;
    EmissionModule m_EmissionModule;
    SizeModule* m_SizeModule = nullptr;
    RotationModule* m_RotationModule = nullptr;
    ColorModule* m_ColorModule = nullptr;
    UVModule* m_UVModule = nullptr;
    VelocityModule* m_VelocityModule = nullptr;
    InheritVelocityModule* m_InheritVelocityModule = nullptr;
    ForceModule* m_ForceModule = nullptr;
    ExternalForcesModule* m_ExternalForcesModule = nullptr;
    ClampVelocityModule* m_ClampVelocityModule = nullptr;
    SizeBySpeedModule* m_SizeBySpeedModule = nullptr;
    RotationBySpeedModule* m_RotationBySpeedModule = nullptr;
    ColorBySpeedModule* m_ColorBySpeedModule = nullptr;
    CollisionModule* m_CollisionModule = nullptr;
    SubModule* m_SubModule = nullptr;
    float m_DeltaTime = 1.0f;
    int32_t m_CollisionQuality = 0;
    int32_t m_CollisionInterval = 0;
    int32_t m_CollisionCountdown = 0;
    int32_t m_CollisionBudget = 0;
    int32_t m_UpdateListIndex = -1;
    /// Gravity in simulation space for this frame's steps.
    Vector3f m_FrameGravity;
    /// Values that were not finite were reported for this system.
    bool m_ReportedNonFinite = false;
};

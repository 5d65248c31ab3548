// PhysicsManager: the global manager of the 3D physics. It carries the physics settings (gravity, sleep and
// bounce thresholds, contact offset, solver iterations, query and adaptive-force switches, the 32 x 32 layer
// collision matrix), is the dynamics scene's event callback, steps the scene in the fixed step and writes the
// bodies' poses back in hierarchy order, interpolates the bodies that ask for it, and rebuilds the scene when a
// scene unload leaves it empty.
#pragma once

#include <cstdint>

#include "Platform/PhysicsKit/Scene.h"
#include "Runtime/Core/Containers/BodyList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Physics/Contacts/CollisionRecord.h"
#include "Runtime/Physics/Contacts/TriggerPairMap.h"
#include "Runtime/Physics/Manager/PhysicMaterialName.h"
#include "Runtime/Physics/Step/InterpolationRecord.h"

class Collider;
class Rigidbody;

/// Bit of a game object's supported-message mask: one of its components wants "OnTriggerStay".
constexpr uint32_t kTriggerStayMessageBit = 1u << 9;

/// A kit trigger pair kept until the step's messages are sent.
struct TriggerRecord
{
    /// 4 touch found, 16 touch lost.
    uint32_t status = 0;
    Collider* trigger = nullptr;
    Collider* other = nullptr;
};

class PhysicsManager : public GlobalGameManager, public PhysicsKit::SimulationEventCallback
{
    QUARN_DECLARE_CLASS(PhysicsManager, GlobalGameManager)

public:
    static constexpr int kLayerCount = 32;
    static constexpr int kOrderingListCount = 64;

    PhysicsManager(MemoryLabel label, ObjectCreationMode mode);
    ~PhysicsManager() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    /// With the kit: gravity, bounce threshold and solver count back to their defaults, the matrix to 32
    /// words (words it has keep their bits). The other settings keep their values.
    void Reset() override;
    /// Values the kit cannot take (not finite, out of range) take their defaults, logged; the matrix gets
    /// exactly 32 words, missing ones colliding with every layer.
    void CheckConsistency() override;
    /// Pushes gravity, bounce threshold and the default material into the kit.
    void AwakeAfterLoad(int32_t mode) override;
    void ReleaseBeforeDestroy() override;

    // Kit reports (recorded for the scripts' messages).
    void OnContact(const PhysicsKit::ContactPair* pairs, uint32_t count) override;
    void OnTrigger(const PhysicsKit::TriggerPair* pairs, uint32_t count) override;

    // Script messages of the step's reports.
    /// Sends the trigger enter and exit, trigger stay and collision messages with immediate destruction
    /// forbidden, then empties the records.
    void ProcessReports();
    /// Erases the trigger pairs marked removed while messages were sent.
    void EraseRemovedPairs();
    /// A static collider's or a body's game object started to want "OnTriggerStay": its touching pairs join
    /// the stay map.
    void TrackColliderTriggerStay(const Collider& collider);
    void TrackRigidbodyTriggerStay(const Rigidbody& body);
    /// A collider or body disabled or deactivated: its pairs are dropped without an exit message.
    void ForgetColliderTriggerPairs(const Collider& collider);
    void ForgetRigidbodyTriggerPairs(const Rigidbody& body);
    const TriggerPairMap& GetTriggerStayPairs() const { return m_StayPairs; }
    const TriggerPairMap& GetOtherTriggerPairs() const { return m_OtherPairs; }

    /// The default kit material: dynamic and static friction 0.6, restitution 0 (no physic material class
    /// exists for the stored reference to name).
    void UpdateDefaultMaterial();
    /// After a scene unload: forgets trigger pairs and, when the scene holds no actor, makes a fresh one with
    /// the current adaptive-force switch.
    void CleanupAfterSceneUnload();

    // Settings.
    const Vector3f& GetGravity() const { return m_Gravity; }
    float GetSleepThreshold() const { return m_SleepThreshold; }
    float GetDefaultContactOffset() const { return m_DefaultContactOffset; }
    /// With the kit: a value that is not greater than zero (or not a number) is logged and refused.
    void SetDefaultContactOffset(float value);
    float GetBounceThreshold() const { return m_BounceThreshold; }
    int32_t GetSolverIterationCount() const { return m_SolverIterationCount; }
    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    bool GetEnableAdaptiveForce() const { return m_EnableAdaptiveForce; }
    void SetEnableAdaptiveForce(bool value) { m_EnableAdaptiveForce = value; }
    const dynamic_array<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }
    /// True when the layers ignore each other; layers outside 0..31 are logged and answer false.
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    void SetIgnoreLayerCollision(int layerA, int layerB, bool ignore);

    // The fixed step.
    /// One fixed step: simulate for the fixed delta time, wait running queued jobs, fetch, write back.
    void FixedUpdate();
    /// Before the first fixed step of a frame: interpolating bodies go back to their simulated pose.
    void ResetInterpolatedTransforms();
    /// After the fixed steps: interpolating bodies between, extrapolating ones beyond, their simulated poses.
    void Interpolate();
    /// Once a frame before rendering; there is no cloth to step.
    void UpdateCloth() {}
    /// Links the body's node at the tail of list `depth`; depths of 63 and more share list 63 (logged).
    void LinkOrderingNode(int depth, BodyListNode<Rigidbody>& node);
    void LinkInterpolationRecord(InterpolationRecord& record) { m_InterpolationList.PushFront(record.node); }
    /// Switches the colliders' and the rigidbody's transform-change handling; off while poses are written.
    void SetTransformMessagesEnabled(bool enabled);
    bool GetTransformMessagesEnabled() const { return m_TransformMessagesEnabled; }
    double GetSimulationTime() const { return m_SimulationTime; }
    bool IsRigidbodyClassPresent() const { return m_RigidbodyClassPresent; }
    const dynamic_array<ClassIDType>& GetColliderClasses() const { return m_ColliderClasses; }

private:
    void WriteBackPoses();
    void ProcessTriggerEnterExit();
    void ProcessTriggerStay();
    void ProcessCollisions();
    template <class Match> void TrackTriggerStay(Match match);
    template <class Match> void ForgetTriggerPairs(Match match);
    void SetScriptTransformMessages(ClassIDType classID, bool enabled);

    Vector3f m_Gravity{0.0f, -9.81f, 0.0f};
    float m_SleepThreshold = 0.005f;
    float m_DefaultContactOffset = 0.01f;
    float m_BounceThreshold = 2.0f;
    bool m_QueriesHitTriggers = true;
    bool m_EnableAdaptiveForce = false;
    bool m_TransformMessagesEnabled = true;
    bool m_RigidbodyClassPresent = false;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    PhysicMaterial* m_DefaultMaterialObject = nullptr;
    int32_t m_SolverIterationCount = 6;
    dynamic_array<ClassIDType> m_ColliderClasses;
    BodyList<InterpolationRecord> m_InterpolationList;
    BodyList<Rigidbody> m_OrderingLists[kOrderingListCount];
    dynamic_array<uint32_t> m_LayerCollisionMatrix;
    double m_SimulationTime = 0.0;
    dynamic_array<TriggerRecord> m_TriggerRecords{kMemPhysics};
    dynamic_array<CollisionRecord> m_CollisionRecords{kMemPhysics};
    TriggerPairMap m_StayPairs;
    TriggerPairMap m_OtherPairs;
};

/// The manager of slot 9, or null before the global managers are loaded.
PhysicsManager* GetPhysicsManagerPtr();

/// The class's static initialisation: starts the kit, makes the dynamics scene, fills the player loop's
/// physics hooks and joins the scene-unload list. A kit that cannot start logs "Couldn't load physics" and
/// leaves the physics inert.
void InitializePhysics();
/// The class's static clean-up: releases in reverse order of creation.
void CleanupPhysics();

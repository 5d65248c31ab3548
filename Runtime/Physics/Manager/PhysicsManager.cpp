/*
 * Stores the 3D physics settings, brings them into usable ranges and hands them to the kit.
 * Transfer fills the fields, CheckConsistency repairs them, and AwakeAfterLoad pushes gravity and
 * bounce threshold into the scene. The scene and the default material are process-wide and reached
 * through the getters, so a missing kit or scene is checked before use. The manager is also the
 * scene's event callback: it registers itself on construction and after a scene rebuild, and has
 * to detach before it is destroyed.
 */
#include "Runtime/Physics/Manager/PhysicsManager.h"

#include <cmath>
#include <string>

#include "Platform/PhysicsKit/Material.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Physics/Glue/KitConvert.h"
#include "Runtime/Physics/Manager/PhysicsKitObjects.h"

namespace
{
constexpr TransferMetaFlags kSettingFlags = TransferMetaFlags(0x800);
constexpr TransferMetaFlags kGravityFlags = TransferMetaFlags(0x800 | 0x200000);
constexpr int32_t kManagerTransferVersion = 2;
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
const Vector3f kDefaultGravity{0.0f, -9.81f, 0.0f};

/// Brings the matrix to 32 words; the words it has keep their bits, added ones collide with every layer.
void SizeMatrix(dynamic_array<uint32_t>& matrix)
{
    // The resize leaves added words undefined, so the loop must fill them. With 8 stored words,
    // rows 8 to 31 become all ones; with 40, the last eight are cut off.
    const size_t had = matrix.size();
    matrix.resize_uninitialized(size_t(PhysicsManager::kLayerCount));
    for (size_t i = had; i < size_t(PhysicsManager::kLayerCount); ++i)
        matrix[i] = kAllLayers;
}
} // namespace

PhysicsManager::PhysicsManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_ColliderClasses(label), m_LayerCollisionMatrix(label)
{
    // Done before the kit check, so the layer lookups have their 32 words even without physics.
    SizeMatrix(m_LayerCollisionMatrix);
    if (GetPhysicsSDK() == nullptr)
        return;
    UpdateDefaultMaterial();
    if (PhysicsKit::Scene* scene = GetDynamicsScene())
    {
        scene->SetSimulationEventCallback(nullptr);
        scene->SetSimulationEventCallback(this);
    }
    // When no Collider class is registered the list stays empty, and SetTransformMessagesEnabled
    // then has no class to switch.
    if (Object::ClassIDToClassName(ClassIDOf("Collider")) != nullptr)
    {
        dynamic_array<ClassIDType> derived(kMemTempAlloc);
        Object::FindDerivedClassIDs(ClassIDOf("Collider"), derived, true);
        for (ClassIDType id : derived)
            m_ColliderClasses.push_back(id);
    }
    // Interpolate returns at once when this is false.
    m_RigidbodyClassPresent = Object::ClassIDToClassName(ClassIDOf("Rigidbody")) != nullptr;
}

PhysicsManager::~PhysicsManager() = default;

void PhysicsManager::Reset()
{
    GlobalGameManager::Reset();
    if (GetPhysicsSDK() == nullptr)
        return;
    // Only the fields change here; the scene keeps its old gravity and bounce threshold until
    // AwakeAfterLoad pushes the new ones.
    m_Gravity = kDefaultGravity;
    m_BounceThreshold = 2.0f;
    SizeMatrix(m_LayerCollisionMatrix);
    m_SolverIterationCount = 6;
}

void PhysicsManager::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    // Comparisons let NaN through, and a value the kit cannot take poisons its broad phase: such values go
    // back to their defaults.
    if (!IsFinite(m_Gravity))
    {
        ErrorStringObject("PhysicsManager m_Gravity is not finite; it is set to its default.", GetInstanceID());
        m_Gravity = kDefaultGravity;
    }
    // Each entry refers to the member itself, so writing v.value repairs the setting. Zero is
    // accepted for the two thresholds, but not for the contact offset.
    struct Value
    {
        const char* name;
        float& value;
        float defaultValue;
        bool positive;
    } values[] = {
        {"m_BounceThreshold", m_BounceThreshold, 2.0f, false},
        {"m_SleepThreshold", m_SleepThreshold, 0.005f, false},
        {"m_DefaultContactOffset", m_DefaultContactOffset, 0.01f, true},
    };
    for (Value& v : values)
    {
        // NaN, infinite and negative values fail this test: a bounce threshold of -1 becomes 2,
        // while 0 stays.
        if (std::isfinite(v.value) && v.value >= 0.0f && (!v.positive || v.value > 0.0f))
            continue;
        ErrorStringObject(std::string("PhysicsManager ") + v.name + " cannot be used; it is set to its default.",
                          GetInstanceID());
        v.value = v.defaultValue;
    }
    // Clamped without a log entry: 0 becomes 1 and 250 becomes 100.
    m_SolverIterationCount = m_SolverIterationCount < 1 ? 1 : m_SolverIterationCount > 100 ? 100 : m_SolverIterationCount;
    // The layer lookups read 32 words whatever the stored count was.
    if (m_LayerCollisionMatrix.size() != size_t(kLayerCount))
        SizeMatrix(m_LayerCollisionMatrix);
}

void PhysicsManager::AwakeAfterLoad(int32_t mode)
{
    GlobalGameManager::AwakeAfterLoad(mode);
    if (GetPhysicsSDK() == nullptr)
        return;
    if (PhysicsKit::Scene* scene = GetDynamicsScene())
    {
        scene->SetGravity(ToKit(m_Gravity));
        scene->SetBounceThreshold(m_BounceThreshold);
    }
    // The default material is shared by the whole process, so only the manager in the slot may set
    // it.
    if (GetManagerPtrBySlot(kPhysicsManagerSlot) == this)
        UpdateDefaultMaterial();
}

void PhysicsManager::ReleaseBeforeDestroy()
{
    // The lists link nodes that live outside the manager, so they are emptied before their heads
    // go away.
    m_InterpolationList.Clear();
    for (BodyList<Rigidbody>& list : m_OrderingLists)
        list.Clear();
    // If another manager has become the callback in the meantime, its registration is left alone.
    if (PhysicsKit::Scene* scene = GetDynamicsScene(); scene != nullptr && scene->GetSimulationEventCallback() == this)
        scene->SetSimulationEventCallback(nullptr);
    GlobalGameManager::ReleaseBeforeDestroy();
}

void PhysicsManager::UpdateDefaultMaterial()
{
    // No physic material class exists, so the stored reference never resolves.
    m_DefaultMaterialObject = nullptr;
    if (PhysicsKit::Material* material = GetDefaultKitMaterial())
    {
        material->SetDynamicFriction(0.6f);
        material->SetStaticFriction(0.6f);
        material->SetRestitution(0.0f);
    }
}

void PhysicsManager::CleanupAfterSceneUnload()
{
    // Runs ahead of the early returns, so the pairs are dropped even when the scene is kept.
    m_StayPairs.Clear();
    m_OtherPairs.Clear();
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (GetPhysicsSDK() == nullptr || scene == nullptr)
        return;
    // Waits for a step in flight, so that the actors are counted on a scene at rest.
    scene->FetchResults(true);
    // One remaining actor of either type keeps the old scene, and a changed adaptive-force switch
    // then has to wait for a later unload.
    if (scene->GetNbActors(PhysicsKit::ActorType::Dynamic) != 0 || scene->GetNbActors(PhysicsKit::ActorType::Static) != 0)
        return;
    scene->SetSimulationEventCallback(nullptr);
    ReleaseDynamicsScene();
    CreateDynamicsScene(m_EnableAdaptiveForce);
    if (PhysicsKit::Scene* fresh = GetDynamicsScene())
    {
        fresh->SetSimulationEventCallback(nullptr);
        fresh->SetSimulationEventCallback(this);
    }
    // The new scene and the default material carry creation values; this puts the manager's
    // gravity, bounce threshold and material values back.
    AwakeAfterLoad(0);
}

void PhysicsManager::SetDefaultContactOffset(float value)
{
    if (GetPhysicsSDK() == nullptr)
        return;
    // Written as a negated comparison because a comparison with NaN is false, so NaN is refused
    // too; infinity is caught by the second test.
    if (!(value > 0.0f) || !std::isfinite(value))
    {
        ErrorStringObject("The default contact offset must be greater than zero", GetInstanceID());
        return;
    }
    m_DefaultContactOffset = value;
}

bool PhysicsManager::GetIgnoreLayerCollision(int layerA, int layerB) const
{
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount)
    {
        ErrorString("layer numbers must be between 0 and " + std::to_string(kLayerCount - 1));
        return false;
    }
    // A set bit means the layers collide, hence the test for zero: if row 3 is 0xFFFFFFDF, bit 5
    // is clear and layers 3 and 5 ignore each other.
    return (m_LayerCollisionMatrix[size_t(layerA)] & (1u << layerB)) == 0;
}

void PhysicsManager::SetIgnoreLayerCollision(int layerA, int layerB, bool ignore)
{
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount)
    {
        ErrorString("layer numbers must be between 0 and " + std::to_string(kLayerCount - 1));
        return;
    }
    // Both rows are written to keep the matrix symmetric, as the getter reads only one of them:
    // ignoring 3 and 5 clears bit 5 of row 3 and bit 3 of row 5.
    for (auto [row, bit] : {std::pair{layerA, layerB}, std::pair{layerB, layerA}})
    {
        if (ignore)
            m_LayerCollisionMatrix[size_t(row)] &= ~(1u << bit);
        else
            m_LayerCollisionMatrix[size_t(row)] |= 1u << bit;
    }
}

template <class TransferFunction> void PhysicsManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.SetVersion(kManagerTransferVersion);
    transfer.Transfer(m_Gravity, "m_Gravity", kGravityFlags);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", kSettingFlags);
    transfer.Transfer(m_BounceThreshold, "m_BounceThreshold", kSettingFlags);
    // Read into copies: the kit's limits decide what is kept, and a field missing from tolerant data keeps the
    // current value.
    float sleepThreshold = m_SleepThreshold;
    float contactOffset = m_DefaultContactOffset;
    int32_t solverIterations = m_SolverIterationCount;
    transfer.Transfer(sleepThreshold, "m_SleepThreshold");
    transfer.Transfer(contactOffset, "m_DefaultContactOffset");
    transfer.Transfer(solverIterations, "m_SolverIterationCount");
    bool olderLayout = false;
    // Version 1 data has the query switch under its older name; only tolerant reading asks for the
    // version, the other transfers use the current name.
    if constexpr (TransferFunction::kIsTolerantReading)
        olderLayout = transfer.IsVersion(1);
    transfer.Transfer(m_QueriesHitTriggers, olderLayout ? "m_RaycastsHitTriggers" : "m_QueriesHitTriggers");
    transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
    // Pads after the two bools so that the matrix starts aligned; reading and writing have to
    // agree on this.
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    if constexpr (TransferFunction::kIsReading)
    {
        // Without the kit the values just read are dropped and both fields stay as they were.
        if (GetPhysicsSDK() != nullptr)
        {
            m_SleepThreshold = sleepThreshold;
            m_SolverIterationCount = solverIterations < 1 ? 1 : solverIterations > 100 ? 100 : solverIterations;
        }
        // Goes through the setter, so a stored 0 is logged and the current offset stays. NaN
        // compares unequal to everything and so reaches the setter as well.
        if (contactOffset != m_DefaultContactOffset)
            SetDefaultContactOffset(contactOffset);
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(PhysicsManager)

PhysicsManager* GetPhysicsManagerPtr()
{
    Object* manager = GetManagerPtrBySlot(kPhysicsManagerSlot);
    // The slot hands out a plain Object, so the class is checked before the downcast.
    if (manager == nullptr || !IsDerivedFromClassID(manager->GetClassID(), PhysicsManager::kClassID))
        return nullptr;
    return static_cast<PhysicsManager*>(manager);
}

// Ties the kit's start-up and clean-up to the class registration, not to the lifetime of a manager
// instance.
QUARN_REGISTER_CLASS(PhysicsManager, PhysicsManager, &InitializePhysics, nullptr, &CleanupPhysics)

/*
 * Keeps the project-wide 2D physics settings and passes them on to the physics world. Stored
 * values arrive through Transfer, CheckConsistency brings them into range, and AwakeAfterLoad then
 * gives gravity to the world and reports tuning values that cannot be applied. Fixture code reads
 * the skin radius and restitution threshold through the free functions at the end, which fall back
 * to defaults while no manager is loaded. The layer matrix holds one 32-bit row per layer, and a
 * set bit means the two layers collide.
 */
#include "Runtime/Physics2D/Core/Settings/Physics2DSettings.h"

#include <box2d/box2d.h>

#include <cmath>
#include <string>

#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Physics2D/Core/Settings/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Core/World/Physics2DState.h"

namespace
{
constexpr TransferMetaFlags kVectorFlags = TransferMetaFlags(0x200000);
constexpr TransferMetaFlags kMatrixFlags = TransferMetaFlags(0x1);
// Version 1 data carries the two query flags under other names; Transfer picks the names by this
// number.
constexpr int32_t kTransferVersion = 2;
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

/// What the library takes where the settings cannot reach it: the tuning values it compiles in.
struct FixedTuning
{
    const char* name;
    // A pointer to member, so that one static table serves whichever settings object ApplyTuning
    // runs on.
    float Physics2DSettings::*field;
    float defaultValue;
};

// A plain function, so the same address can be registered and later unregistered. The state is
// looked up at each call because it may not exist.
void RecreateWorldIfEmpty()
{
    if (Physics2DState* state = GetPhysics2DState())
        state->RecreateWorldIfEmpty();
}
} // namespace

// The matrix is filled here as well as in Reset, so layer queries on a new object already find 32
// rows in which all layers collide.
Physics2DSettings::Physics2DSettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_LayerCollisionMatrix(label)
{
    m_LayerCollisionMatrix.resize_uninitialized(kLayerCount);
    for (uint32_t& row : m_LayerCollisionMatrix)
        row = kAllLayers;
}

Physics2DSettings::~Physics2DSettings() = default;

// Creates the physics state with the class, not with a settings object, so a world can exist
// before any settings are loaded.
void Physics2DSettings::InitializeClass()
{
    GetEngineEventCallbacks().sceneObjectsUnloaded.Register(&RecreateWorldIfEmpty);
    CreatePhysics2DState();
}

// The callback is taken off before the state is destroyed, so unloading scenes cannot reach a
// state that is being torn down.
void Physics2DSettings::CleanupClass()
{
    GetEngineEventCallbacks().sceneObjectsUnloaded.Unregister(&RecreateWorldIfEmpty);
    DestroyPhysics2DState();
}

void Physics2DSettings::Reset()
{
    GlobalGameManager::Reset();
    m_Gravity = {0.0f, -9.81f};
    m_DefaultMaterial = PPtr<PhysicsMaterial2D>();
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1.0f;
    m_MaxLinearCorrection = 0.2f;
    m_MaxAngularCorrection = 8.0f;
    m_MaxTranslationSpeed = 100.0f;
    m_MaxRotationSpeed = 360.0f;
    m_MinPenetrationForPenalty = 0.01f;
    m_BaumgarteScale = 0.2f;
    m_BaumgarteTimeOfImpactScale = 0.75f;
    m_TimeToSleep = 0.5f;
    m_LinearSleepTolerance = 0.01f;
    m_AngularSleepTolerance = 2.0f;
    m_QueriesHitTriggers = true;
    m_QueriesStartInColliders = true;
    m_ChangeStopsCallbacks = false;
    // Lets values loaded after a reset be reported again. The call below logs nothing, since each
    // field it compares has just been given its default.
    m_TuningWarned = false;
    ApplyTuning();
    m_LayerCollisionMatrix.resize_uninitialized(kLayerCount);
    for (uint32_t& row : m_LayerCollisionMatrix)
        row = kAllLayers;
}

void Physics2DSettings::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    // One bad component replaces the whole vector: (NaN, 5) becomes (0, -9.81), not (0, 5).
    if (!std::isfinite(m_Gravity.x) || !std::isfinite(m_Gravity.y))
    {
        ErrorStringObject("Physics2DSettings m_Gravity is not finite; it is set to its default.", GetInstanceID());
        m_Gravity = {0.0f, -9.81f};
    }
    // Same as a lower bound of 1: -4, 0 and 1 all give 1, while 2 stays 2.
    m_VelocityIterations = m_VelocityIterations < 2 ? 1 : m_VelocityIterations;
    m_PositionIterations = m_PositionIterations < 2 ? 1 : m_PositionIterations;
    // Each entry refers to the member itself, so the loop below repairs the settings in place.
    struct Value
    {
        const char* name;
        float& value;
        float defaultValue;
        float upper;
    } values[] = {
        {"m_VelocityThreshold", m_VelocityThreshold, 1.0f, 1e6f},
        {"m_MaxLinearCorrection", m_MaxLinearCorrection, 0.2f, 1e6f},
        {"m_MaxAngularCorrection", m_MaxAngularCorrection, 8.0f, 1e6f},
        {"m_MaxTranslationSpeed", m_MaxTranslationSpeed, 100.0f, 1e6f},
        {"m_MaxRotationSpeed", m_MaxRotationSpeed, 360.0f, 1e6f},
        {"m_MinPenetrationForPenalty", m_MinPenetrationForPenalty, 0.01f, 1.0f},
        {"m_BaumgarteScale", m_BaumgarteScale, 0.2f, 1e6f},
        {"m_BaumgarteTimeOfImpactScale", m_BaumgarteTimeOfImpactScale, 0.75f, 1e6f},
        {"m_TimeToSleep", m_TimeToSleep, 0.5f, 1e6f},
        {"m_LinearSleepTolerance", m_LinearSleepTolerance, 0.01f, 1e6f},
        {"m_AngularSleepTolerance", m_AngularSleepTolerance, 2.0f, 1e6f},
    };
    for (Value& v : values)
    {
        // NaN has to be caught first: it fails both comparisons of the clamp and would pass
        // through unchanged. Infinities need no test, as the clamp turns them into a bound.
        if (std::isnan(v.value))
        {
            ErrorStringObject(std::string("Physics2DSettings ") + v.name + " is not a number; it is set to its default.",
                              GetInstanceID());
            v.value = v.defaultValue;
        }
        // For example, a penetration of 5 becomes 1 and a sleep time of 0 becomes 1e-4. The
        // defaults lie inside the ranges and stay exact, which the equality test in ApplyTuning
        // relies on.
        v.value = v.value < 1e-4f ? 1e-4f : v.value > v.upper ? v.upper : v.value;
    }
    // Rows 0-31 are read by layer number: a stored matrix of another size gets exactly 32, the missing rows
    // colliding with every layer.
    const size_t stored = m_LayerCollisionMatrix.size();
    if (stored != size_t(kLayerCount))
    {
        m_LayerCollisionMatrix.resize_uninitialized(kLayerCount);
        // The resize leaves added rows without a defined value, so they must be written here. With
        // 20 stored rows this fills 20 to 31; with 40 the extra rows are cut off and the loop does
        // not run.
        for (size_t i = stored; i < size_t(kLayerCount); ++i)
            m_LayerCollisionMatrix[i] = kAllLayers;
    }
}

// Transfer writes m_Gravity directly, so the world has not seen the loaded value yet; SetGravity
// passes it on.
void Physics2DSettings::AwakeAfterLoad(int32_t mode)
{
    GlobalGameManager::AwakeAfterLoad(mode);
    SetGravity(m_Gravity);
    ApplyTuning();
}

// Non-finite input is dropped and the former gravity stays. The value is stored before the world
// is looked up, so it is kept even when there is no world.
void Physics2DSettings::SetGravity(const Vector2f& gravity)
{
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y))
        return;
    m_Gravity = gravity;
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return;
    world->SetGravity(b2Vec2(gravity.x, gravity.y));
    if (gravity.x == 0.0f && gravity.y == 0.0f)
        return;
    // The library does not integrate sleeping bodies, so without this a resting body would hang in
    // place after gravity changes direction. Static and kinematic bodies do not respond to gravity
    // and are left alone.
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody && body->GetGravityScale() != 0.0f && !body->IsAwake())
            body->SetAwake(true);
}

void Physics2DSettings::ApplyTuning()
{
    // Gravity and the iterations are read at every step, the skin radius and the restitution threshold when
    // fixtures are made. The rest the library compiles in; a loaded value other than the default is reported.
    static const FixedTuning kFixed[] = {
        {"m_MaxLinearCorrection", &Physics2DSettings::m_MaxLinearCorrection, 0.2f},
        {"m_MaxAngularCorrection", &Physics2DSettings::m_MaxAngularCorrection, 8.0f},
        {"m_MaxTranslationSpeed", &Physics2DSettings::m_MaxTranslationSpeed, 100.0f},
        {"m_MaxRotationSpeed", &Physics2DSettings::m_MaxRotationSpeed, 360.0f},
        {"m_BaumgarteScale", &Physics2DSettings::m_BaumgarteScale, 0.2f},
        {"m_BaumgarteTimeOfImpactScale", &Physics2DSettings::m_BaumgarteTimeOfImpactScale, 0.75f},
        {"m_TimeToSleep", &Physics2DSettings::m_TimeToSleep, 0.5f},
        {"m_LinearSleepTolerance", &Physics2DSettings::m_LinearSleepTolerance, 0.01f},
        {"m_AngularSleepTolerance", &Physics2DSettings::m_AngularSleepTolerance, 2.0f},
    };
    // At most one warning is logged until the next Reset, and it names only the first differing
    // value in table order.
    if (m_TuningWarned)
        return;
    for (const FixedTuning& tuning : kFixed)
    {
        if (this->*tuning.field == tuning.defaultValue)
            continue;
        WarningStringObject(std::string("Physics2DSettings ") + tuning.name +
                                " cannot be applied: the physics library keeps its built-in value.",
                            GetInstanceID());
        m_TuningWarned = true;
        return;
    }
}

// Reads only the row of layer1, which is enough for pairs set through SetIgnoreLayerCollision
// because it writes both rows. With row 3 at 0xFFFFFFDF, bit 5 is clear, so layers 3 and 5 ignore
// each other.
bool Physics2DSettings::GetIgnoreLayerCollision(int layer1, int layer2) const
{
    if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount)
    {
        ErrorString("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31");
        return false;
    }
    // A row the matrix does not hold counts as colliding.
    if (size_t(layer1) >= m_LayerCollisionMatrix.size())
        return false;
    return (m_LayerCollisionMatrix[size_t(layer1)] & (1u << layer2)) == 0;
}

// Unlike the getter, this returns without a log message when a layer is out of range or the matrix
// is short.
void Physics2DSettings::SetIgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount ||
        m_LayerCollisionMatrix.size() < size_t(kLayerCount))
        return;
    // Keeps the matrix symmetric. Ignoring 3 and 5 clears bit 5 of row 3 and bit 3 of row 5; for
    // equal layers the same bit is written twice, which changes nothing.
    for (auto [row, bit] : {std::pair{layer1, layer2}, std::pair{layer2, layer1}})
    {
        if (ignore)
            m_LayerCollisionMatrix[size_t(row)] &= ~(1u << bit);
        else
            m_LayerCollisionMatrix[size_t(row)] |= 1u << bit;
    }
}

PhysicsMaterial2D* Physics2DSettings::GetDefaultMaterial() const
{
    return m_DefaultMaterial;
}

void Physics2DSettings::SetDefaultMaterial(PhysicsMaterial2D* material)
{
    m_DefaultMaterial = material;
}

// The order of these calls is the order of the stored fields, so moving one changes the serialized
// layout. m_TuningWarned is run-time state and is not stored.
template <class TransferFunction> void Physics2DSettings::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.SetVersion(kTransferVersion);
    transfer.Transfer(m_Gravity, "m_Gravity", kVectorFlags);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_VelocityIterations, "m_VelocityIterations");
    transfer.Transfer(m_PositionIterations, "m_PositionIterations");
    transfer.Transfer(m_VelocityThreshold, "m_VelocityThreshold");
    transfer.Transfer(m_MaxLinearCorrection, "m_MaxLinearCorrection");
    transfer.Transfer(m_MaxAngularCorrection, "m_MaxAngularCorrection");
    transfer.Transfer(m_MaxTranslationSpeed, "m_MaxTranslationSpeed");
    transfer.Transfer(m_MaxRotationSpeed, "m_MaxRotationSpeed");
    transfer.Transfer(m_MinPenetrationForPenalty, "m_MinPenetrationForPenalty");
    transfer.Transfer(m_BaumgarteScale, "m_BaumgarteScale");
    transfer.Transfer(m_BaumgarteTimeOfImpactScale, "m_BaumgarteTimeOfImpactScale");
    transfer.Transfer(m_TimeToSleep, "m_TimeToSleep");
    transfer.Transfer(m_LinearSleepTolerance, "m_LinearSleepTolerance");
    transfer.Transfer(m_AngularSleepTolerance, "m_AngularSleepTolerance");
    bool olderLayout = false;
    // Decided at compile time, so only tolerant readers need an IsVersion; every other transfer
    // uses the current names.
    if constexpr (TransferFunction::kIsTolerantReading)
        olderLayout = transfer.IsVersion(1);
    if (olderLayout)
    {
        transfer.Transfer(m_QueriesHitTriggers, "m_RaycastsHitTriggers");
        transfer.Transfer(m_QueriesStartInColliders, "m_RaycastsStartInColliders");
    }
    else
    {
        transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
        transfer.Transfer(m_QueriesStartInColliders, "m_QueriesStartInColliders");
    }
    transfer.Transfer(m_ChangeStopsCallbacks, "m_ChangeStopsCallbacks");
    // Three single-byte flags come before this, so the stream is padded ahead of the matrix.
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", kMatrixFlags);
}

QUARN_DEFINE_OBJECT_TRANSFERS(Physics2DSettings)

Physics2DSettings* GetPhysics2DSettingsPtr()
{
    Object* manager = GetManagerPtrBySlot(kPhysics2DSettingsSlot);
    // The slot yields a plain Object, so the class is checked before the cast; another type counts
    // as no settings.
    if (manager == nullptr || !IsDerivedFromClassID(manager->GetClassID(), Physics2DSettings::kClassID))
        return nullptr;
    return static_cast<Physics2DSettings*>(manager);
}

// The fallback equals the member's default, so fixtures made before loading match those made under
// default settings.
float GetPhysics2DPolygonRadius()
{
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    return settings != nullptr ? settings->GetMinPenetrationForPenalty() : 0.01f;
}

float GetPhysics2DVelocityThreshold()
{
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    return settings != nullptr ? settings->GetVelocityThreshold() : 1.0f;
}

QUARN_REGISTER_CLASS(Physics2DSettings, Physics2DSettings, &Physics2DSettings::InitializeClass, nullptr,
                     &Physics2DSettings::CleanupClass)

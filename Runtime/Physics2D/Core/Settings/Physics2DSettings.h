// Physics2DSettings: the global manager of 2D physics: world gravity, the default material, the solver
// iterations, the library's tuning values, the query defaults, the callback-stopping rule and the 32 x 32 layer
// collision matrix. Loading it sets the world's gravity and applies the tuning values the library takes at run
// time.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/PPtr.h"

class PhysicsMaterial2D;

class Physics2DSettings : public GlobalGameManager
{
    QUARN_DECLARE_CLASS(Physics2DSettings, GlobalGameManager)

public:
    static constexpr int kLayerCount = 32;

    Physics2DSettings(MemoryLabel label, ObjectCreationMode mode);
    ~Physics2DSettings() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    void Reset() override;
    /// Iterations at least 1, the tuning values in [1e-4, 1e6] (the penetration in [1e-4, 1]); a value that is
    /// not a number takes its default (logged). The matrix gets 32 rows, missing rows colliding with all.
    void CheckConsistency() override;
    void AwakeAfterLoad(int32_t mode) override;

    /// Registers the old field name and the world's creation; the clean-up destroys it.
    static void InitializeClass();
    static void CleanupClass();

    const Vector2f& GetGravity() const { return m_Gravity; }
    /// Stores the gravity and gives it to the world; a non-zero gravity wakes every sleeping dynamic body
    /// whose gravity scale is not 0.
    void SetGravity(const Vector2f& gravity);
    /// What the library takes at run time: the polygon skin radius and the restitution threshold are read
    /// from here when fixtures are made. A loaded value the library cannot take is logged once.
    void ApplyTuning();
    /// True when the layers ignore each other; layers outside 0..31 are logged and collide.
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    void SetIgnoreLayerCollision(int layer1, int layer2, bool ignore);

    int32_t GetVelocityIterations() const { return m_VelocityIterations; }
    int32_t GetPositionIterations() const { return m_PositionIterations; }
    float GetVelocityThreshold() const { return m_VelocityThreshold; }
    float GetMinPenetrationForPenalty() const { return m_MinPenetrationForPenalty; }
    float GetTimeToSleep() const { return m_TimeToSleep; }
    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    bool GetQueriesStartInColliders() const { return m_QueriesStartInColliders; }
    bool GetChangeStopsCallbacks() const { return m_ChangeStopsCallbacks; }
    void SetChangeStopsCallbacks(bool value) { m_ChangeStopsCallbacks = value; }
    void SetQueriesHitTriggers(bool value) { m_QueriesHitTriggers = value; }
    void SetQueriesStartInColliders(bool value) { m_QueriesStartInColliders = value; }
    PhysicsMaterial2D* GetDefaultMaterial() const;
    void SetDefaultMaterial(PhysicsMaterial2D* material);
    const dynamic_array<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }

private:
    dynamic_array<uint32_t> m_LayerCollisionMatrix;
    Vector2f m_Gravity{0.0f, -9.81f};
    PPtr<PhysicsMaterial2D> m_DefaultMaterial;
    int32_t m_VelocityIterations = 8;
    int32_t m_PositionIterations = 3;
    float m_VelocityThreshold = 1.0f;
    float m_MaxLinearCorrection = 0.2f;
    float m_MaxAngularCorrection = 8.0f;
    float m_MaxTranslationSpeed = 100.0f;
    float m_MaxRotationSpeed = 360.0f;
    float m_MinPenetrationForPenalty = 0.01f;
    float m_BaumgarteScale = 0.2f;
    float m_BaumgarteTimeOfImpactScale = 0.75f;
    float m_TimeToSleep = 0.5f;
    float m_LinearSleepTolerance = 0.01f;
    float m_AngularSleepTolerance = 2.0f;
    bool m_QueriesHitTriggers = true;
    bool m_QueriesStartInColliders = true;
    bool m_ChangeStopsCallbacks = false;
    bool m_TuningWarned = false;
};

/// The manager of manager-context slot 16, or null before the global managers are loaded.
Physics2DSettings* GetPhysics2DSettingsPtr();

/// The polygon and chain skin radius the settings ask for (0.01 before they are loaded).
float GetPhysics2DPolygonRadius();
/// The restitution threshold every fixture takes (1 before the settings are loaded).
float GetPhysics2DVelocityThreshold();

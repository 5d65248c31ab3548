// CollisionModule: the stored settings of particle collisions (up to six planes given by transforms, or the
// physics world), the bounce, damping and lifetime loss curves, the query quality and the voxel size, with the
// after-load check; its generator and the voxel cache of world answers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "Runtime/Particles/Modules/CollisionVoxelCache.h"
#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ModuleReferences.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class CollisionModule : public ParticleSystemModule
{
public:
    static constexpr int kMaxPlanes = 6;
    enum Type : int32_t
    {
        kPlanes = 0,
        kWorld = 1,
    };
    enum Quality : int32_t
    {
        kHigh = 0,
        kMedium = 1,
        kLow = 2,
    };

    static const char* GetTypeString() { return "CollisionModule"; }
    CollisionModule();

    /// Version 2. A tolerant read of older data takes the former float "dampen", "bounce" and
    /// "energyLossOnCollision" as the curves' scalars.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    /// Damping and lifetime loss scalars within 0 ... 1, bounce within 0 ... 2, the radius scale at least 0.01;
    /// non-finite values take their defaults. True when one was replaced.
    bool CheckConsistency();
    void ResetSeed(uint32_t systemSeed) { ParticleSystemModule::SeedGenerator(m_Random, systemSeed); }
    ParticleRandom& GetRandom() { return m_Random; }
    CollisionVoxelCache& GetVoxelCache() { return m_VoxelCache; }

    int32_t type = kPlanes;
    int32_t collisionMode = 0;
    TransformReference planes[kMaxPlanes];
    MinMaxCurve m_Dampen;
    MinMaxCurve m_Bounce;
    MinMaxCurve m_EnergyLossOnCollision;
    float minKillSpeed = 0.0f;
    float radiusScale = 1.0f;
    uint32_t collidesWith = 0xFFFFFFFFu;
    int32_t maxCollisionShapes = 256;
    int32_t quality = kHigh;
    float voxelSize = 0.5f;
    bool collisionMessages = false;
    bool collidesWithDynamic = true;
    bool interiorCollisions = true;

private:
    /// The stored layer mask's node.
    struct LayerMask
    {
        uint32_t& bits;
        static const char* GetTypeString() { return "BitField"; }
        template <class TransferFunction> void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(bits, "m_Bits");
        }
    };

    ParticleRandom m_Random;
    CollisionVoxelCache m_VoxelCache;
};

template <class TransferFunction> void CollisionModule::Transfer(TransferFunction& transfer)
{
    static const char* const kPlaneNames[kMaxPlanes] = {"plane0", "plane1", "plane2", "plane3", "plane4", "plane5"};
    transfer.SetVersion(2);
    ParticleSystemModule::Transfer(transfer);
    transfer.Transfer(type, "type");
    transfer.Transfer(collisionMode, "collisionMode");
    for (int i = 0; i < kMaxPlanes; ++i)
        transfer.Transfer(planes[i], kPlaneNames[i]);
    transfer.Transfer(m_Dampen, "m_Dampen");
    transfer.Transfer(m_Bounce, "m_Bounce");
    transfer.Transfer(m_EnergyLossOnCollision, "m_EnergyLossOnCollision");
    transfer.Transfer(minKillSpeed, "minKillSpeed");
    transfer.Transfer(radiusScale, "radiusScale");
    LayerMask mask{collidesWith};
    transfer.Transfer(mask, "collidesWith");
    transfer.Transfer(maxCollisionShapes, "maxCollisionShapes");
    transfer.Transfer(quality, "quality");
    transfer.Transfer(voxelSize, "voxelSize");
    transfer.Transfer(collisionMessages, "collisionMessages");
    transfer.Transfer(collidesWithDynamic, "collidesWithDynamic");
    transfer.Transfer(interiorCollisions, "interiorCollisions");
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
    {
        if (transfer.IsVersionAtMost(1))
            for (auto [curve, name] : {std::pair{&m_Dampen, "dampen"}, std::pair{&m_Bounce, "bounce"},
                                       std::pair{&m_EnergyLossOnCollision, "energyLossOnCollision"}})
            {
                transfer.Transfer(curve->scalar, name);
                curve->isOptimized = curve->BuildCurves(curve->scalar);
            }
    }
}

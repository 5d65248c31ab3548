// Seed-corpus generator of the particle system fuzz target: stored systems written by the engine's writer, a few
// that work (the defaults, a looping sparkle with its colour and size, a burst with collisions, sub-emitters and
// every per-particle module, a prewarmed system that runs in closed form, a mesh shape) and a few hostile ones
// (the largest capacity at a rate of 1e9 with the longest lifetime and duration, values that are not numbers or
// infinite in scalars and curve states out of range, out-of-range types, modes and tile counts, zero lengths and
// a negative speed). Each seed ends in the word that sets the target's scene: the plain ones in 0, the scene
// seeds in planes on rotations that are not numbers, world queries at the extreme voxel sizes and shape budgets,
// a system at 1e30 and the sub-emitter cycles.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Particles/Modules/ClampVelocityModule.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/ColorModules.h"
#include "Runtime/Particles/Modules/ForceModules.h"
#include "Runtime/Particles/Modules/InheritVelocityModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/RotationModules.h"
#include "Runtime/Particles/Modules/SizeModules.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/Modules/UVModule.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Particles/Systems/ParticleSystemSettings.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryWriter.h"
#include "fuzz/FuzzRuntime.h"

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

// Sets state and scalar first and then refreshes isOptimized from BuildCurves, so the three are
// stored in step. Code that writes `scalar` directly, as NotNumbers does, skips that refresh.
void Constant(MinMaxCurve& curve, float value)
{
    curve.minMaxState = kMinMaxCurveConstant;
    curve.scalar = value;
    curve.isOptimized = curve.BuildCurves(value);
}

/// A curve from `from` to `to` over the particle's life.
void Linear(MinMaxCurve& curve, float from, float to, int16_t state = kMinMaxCurveCurve)
{
    curve.minMaxState = state;
    curve.scalar = 1.0f;
    // The keys a curve already has are dropped, leaving just the two at times 0 and 1. Only
    // maxCurve is filled: with kMinMaxCurveRandomBetweenCurves the other curve keeps what it held
    // before.
    curve.maxCurve.GetKeys().clear();
    curve.maxCurve.GetKeys().push_back(Keyframe(0.0f, from));
    curve.maxCurve.GetKeys().push_back(Keyframe(1.0f, to));
    // The keys were changed through the reference from GetKeys, so the cache is invalidated by
    // hand before BuildCurves uses the curve.
    curve.maxCurve.InvalidateCache();
    curve.isOptimized = curve.BuildCurves(1.0f);
}

// Serializes the system into memory and returns the bytes in one piece. An empty result means that
// the writer could not finish, and main counts it as a failed seed.
std::vector<char> Written(ParticleSystem& system)
{
    // The sink is declared before the writer that writes into it, so it is destroyed after the
    // writer.
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    system.TransferWrite(writer);
    std::vector<char> bytes;
    if (!writer.FinishWriting())
        return bytes;
    // The sink holds its data in blocks of kBlockSize, and the last one may be partly filled. With
    // 10 bytes more than one block, the first pass copies a full block and the second copies 10
    // bytes.
    uint64_t left = sink.GetSize();
    for (int b = 0; left > 0; ++b)
    {
        const size_t count =
            size_t(left < BlockMemoryCacheWriter::kBlockSize ? left : BlockMemoryCacheWriter::kBlockSize);
        const char* from = reinterpret_cast<const char*>(sink.GetBlocks()[b]);
        bytes.insert(bytes.end(), from, from + count);
        left -= count;
    }
    return bytes;
}

// Entries of the table in main: `name` becomes the file name, and `configure` changes a newly
// created system before it is written. An entry that leaves out `scene` gets 0.
struct Seed
{
    const char* name;
    std::function<void(ParticleSystem&)> configure;
    /// The target's scene word.
    uint32_t scene = 0;
};

/// Scene words, field by field as the target reads them.
constexpr uint32_t PlaneRotation(uint32_t kind)
{
    // Bits 0 to 2, so a kind above 7 would spill into the voxel size. Kind 1 is the identity, and
    // 7 gives successive planes the kinds 1 to 6 in turn.
    return kind;
}
constexpr uint32_t VoxelSize(uint32_t kind)
{
    // Bits 3 to 5, an index into the target's table of sizes: 1 is zero, 2 is -1, 3 is not a
    // number and 4 is 1e-30.
    return kind << 3;
}
constexpr uint32_t Shapes(uint32_t kind)
{
    // Bits 6 and 7: 1 is a budget of 0, 2 the largest int32_t and 3 is -1.
    return kind << 6;
}
constexpr uint32_t Cycle(uint32_t kind)
{
    // Bits 8 and 9: 1 names the system itself in its slots, 2 names a partner and 3 alternates
    // between them. The target creates the partner for 2 and 3.
    return kind << 8;
}
constexpr uint32_t Place(uint32_t kind)
{
    // Bits 10 and 11: 1 puts x and y at 1e30, 2 at -1e30 and 3 at values that are not numbers.
    return kind << 10;
}
constexpr uint32_t kWorldService = 1u << 12;
// Bits 13 and 14: 1 collides with planes, 2 and 3 with the world at quality 1 and 2. A non-zero
// kind replaces the type, mode and quality stored in the seed.
constexpr uint32_t CollisionType(uint32_t kind)
{
    return kind << 13;
}

/// A fast, short-lived fountain falling on the scene's floor and planes.
void Fountain(ParticleSystem& s)
{
    // At 200 particles a second living 0.4 s, about 80 are alive at once, so particles die and are
    // replaced many times within the target's 2 s of frames.
    Constant(s.GetEmissionModule().rate, 200.0f);
    Constant(s.GetInitialModule().startLifetime, 0.4f);
    Constant(s.GetInitialModule().startSpeed, 6.0f);
    s.GetInitialModule().gravityModifier = 2.0f;
    s.GetShapeModule().type = kShapeSphere;
    CollisionModule& collision = s.GetCollisionModule();
    collision.SetEnabled(true);
    collision.collisionMessages = true;
    collision.minKillSpeed = 0.5f;
    Constant(collision.m_Bounce, 0.5f);
    Constant(collision.m_EnergyLossOnCollision, 0.1f);
}

void Sparkle(ParticleSystem& s)
{
    Constant(s.GetEmissionModule().rate, 12.0f);
    Constant(s.GetInitialModule().startLifetime, 1.5f);
    s.GetShapeModule().type = kShapeSphere;
    s.GetColorModule().SetEnabled(true);
    s.GetColorModule().gradient.minMaxState = kMinMaxGradientRandomBetweenColors;
    s.GetColorModule().gradient.minColor = ColorRGBA32{255, 200, 0, 0};
    s.GetSizeModule().SetEnabled(true);
    Linear(s.GetSizeModule().curve, 1.0f, 0.0f);
}

void EveryModule(ParticleSystem& s)
{
    ParticleSystemReadOnlyState& settings = s.GetReadOnlyState();
    // The 2 s length matches the target's 120 frames of 1/60 s, and the second burst at 1 s falls
    // inside it.
    settings.looping = false;
    settings.lengthInSec = 2.0f;
    settings.moveWithTransform = false;
    EmissionModule& emission = s.GetEmissionModule();
    // The burst count has to agree with the number of slots filled below, here two.
    emission.m_BurstCount = 2;
    emission.cnt[0] = 30, emission.cntmax[0] = 40, emission.time[0] = 0.0f;
    emission.cnt[1] = 5, emission.cntmax[1] = 5, emission.time[1] = 1.0f;
    s.GetInitialModule().gravityModifier = 1.0f;
    s.GetShapeModule().type = kShapeConeVolume;
    s.GetShapeModule().randomDirection = true;
    for (ParticleSystemModule* module : std::initializer_list<ParticleSystemModule*>{
             &s.GetVelocityModule(), &s.GetForceModule(), &s.GetClampVelocityModule(), &s.GetRotationModule(),
             &s.GetRotationBySpeedModule(), &s.GetInheritVelocityModule(), &s.GetExternalForcesModule(),
             &s.GetUVModule(), &s.GetColorBySpeedModule(), &s.GetSizeBySpeedModule(), &s.GetCollisionModule(),
             &s.GetSubModule()})
        module->SetEnabled(true);
    Linear(s.GetVelocityModule().x, -1.0f, 1.0f, kMinMaxCurveRandomBetweenCurves);
    Linear(s.GetForceModule().y, 0.0f, 4.0f);
    s.GetForceModule().randomizePerFrame = true;
    s.GetClampVelocityModule().separateAxis = true;
    s.GetClampVelocityModule().dampen = 0.5f;
    s.GetRotationModule().separateAxes = true;
    s.GetInheritVelocityModule().m_Mode = InheritVelocityModule::kCurrent;
    s.GetUVModule().tilesX = s.GetUVModule().tilesY = 4;
    s.GetUVModule().animationType = UVModule::kSingleRow;
    CollisionModule& collision = s.GetCollisionModule();
    // These stay in force for the seed with scene word 0. The sub-emitter seed that also uses
    // EveryModule has a collision type in its word, so there the target sets mode 0 and quality 1
    // instead.
    collision.type = CollisionModule::kWorld;
    collision.collisionMode = 1;
    collision.quality = CollisionModule::kLow;
    collision.collisionMessages = true;
    Constant(collision.m_Bounce, 0.5f);
    Constant(collision.m_EnergyLossOnCollision, 0.2f);
}

void ClosedForm(ParticleSystem& s)
{
    s.GetReadOnlyState().prewarm = true;
    Constant(s.GetEmissionModule().rate, 40.0f);
    s.GetInitialModule().gravityModifier = 0.5f;
    s.GetVelocityModule().SetEnabled(true);
    // Velocity takes a curve and force a constant, so one seed stores both curve states.
    Linear(s.GetVelocityModule().z, 0.0f, 2.0f);
    s.GetForceModule().SetEnabled(true);
    Constant(s.GetForceModule().x, 1.0f);
    s.GetRotationModule().SetEnabled(true);
    Linear(s.GetRotationModule().curve, 3.0f, 0.0f, kMinMaxCurveRandomBetweenCurves);
}

void MeshShape(ParticleSystem& s)
{
    ShapeModule& shape = s.GetShapeModule();
    shape.type = kShapeMeshAsset;
    shape.placementMode = kMeshPlacementTriangle;
    shape.m_MeshNormalOffset = 0.1f;
    s.GetShapeModule().m_UseMeshMaterialIndex = true;
    s.GetShapeModule().m_MeshMaterialIndex = 3;
}

void Largest(ParticleSystem& s)
{
    ParticleSystemReadOnlyState& settings = s.GetReadOnlyState();
    settings.prewarm = true;
    settings.lengthInSec = 100000.0f;
    // The target lowers this to its own 4096 after reading. Rate times lifetime asks for 1e9 *
    // 100000 = 1e14 particles, far more than an int32_t can count.
    s.GetInitialModule().maxNumParticles = 0x7FFFFFFF;
    Constant(s.GetInitialModule().startLifetime, 100000.0f);
    Constant(s.GetEmissionModule().rate, 1e9f);
    EmissionModule& emission = s.GetEmissionModule();
    // Four bursts of 65535 at time 0 ask for 262140 particles at once, on top of the rate.
    emission.m_BurstCount = 4;
    for (int i = 0; i < EmissionModule::kMaxBursts; ++i)
        emission.cnt[i] = emission.cntmax[i] = 65535, emission.time[i] = 0.0f;
    s.GetSubModule().SetEnabled(true);
}

// Values are assigned directly, without Constant, so BuildCurves is not run on them. The modules
// are switched on as well, so that their values belong to modules that take part in the run.
void NotNumbers(ParticleSystem& s)
{
    s.GetReadOnlyState().speed = kNaN;
    InitialModule& initial = s.GetInitialModule();
    initial.startSpeed.scalar = kInfinity;
    initial.startSize.scalar = -kInfinity;
    initial.gravityModifier = kNaN;
    initial.randomizeRotationDirection = kNaN;
    initial.startLifetime.minMaxState = 7;
    s.GetEmissionModule().rate.scalar = kNaN;
    s.GetEmissionModule().rate.minMaxState = -1;
    s.GetShapeModule().radius = kInfinity;
    s.GetShapeModule().angle = kNaN;
    s.GetVelocityModule().SetEnabled(true);
    s.GetVelocityModule().x.scalar = kNaN;
    s.GetClampVelocityModule().SetEnabled(true);
    s.GetClampVelocityModule().dampen = kNaN;
    s.GetColorBySpeedModule().SetEnabled(true);
    s.GetColorBySpeedModule().range = {kInfinity, kNaN};
    s.GetCollisionModule().SetEnabled(true);
    s.GetCollisionModule().radiusScale = kNaN;
    s.GetCollisionModule().voxelSize = kNaN;
}

void OutOfRange(ParticleSystem& s)
{
    s.GetReadOnlyState().scalingMode = 9;
    s.GetShapeModule().type = 99;
    s.GetShapeModule().placementMode = 9;
    UVModule& uv = s.GetUVModule();
    uv.SetEnabled(true);
    uv.animationType = 9;
    // The product of the two tile counts does not fit in 32 bits, so the seed also covers a tile
    // total computed from them.
    uv.tilesX = uv.tilesY = 0x7FFFFFFF;
    uv.rowIndex = -5;
    uv.cycles = 1e30f;
    CollisionModule& collision = s.GetCollisionModule();
    // The scene word of this seed is 0, so the target's Arrange leaves the stored type, mode and
    // quality as they are.
    collision.SetEnabled(true);
    collision.type = 5;
    collision.collisionMode = 7;
    collision.quality = 7;
    s.GetInheritVelocityModule().SetEnabled(true);
    s.GetInheritVelocityModule().m_Mode = 9;
    s.GetEmissionModule().m_Type = 3;
}

void ZeroLengths(ParticleSystem& s)
{
    s.GetReadOnlyState().lengthInSec = 0.0f;
    s.GetReadOnlyState().speed = -1.0f;
    Constant(s.GetInitialModule().startLifetime, 0.0f);
    // The target keeps the smaller of this and 4096, so -3 passes its cap unchanged and reaches
    // AwakeAfterLoad.
    s.GetInitialModule().maxNumParticles = -3;
    s.GetShapeModule().radius = 0.0f;
    s.GetCollisionModule().SetEnabled(true);
    s.GetCollisionModule().voxelSize = 0.0f;
    s.GetCollisionModule().radiusScale = 0.0f;
    s.GetRotationBySpeedModule().SetEnabled(true);
    // Both ends are equal, so the range has a width of 4 - 4 = 0, the case in which dividing by
    // the width has no usable result.
    s.GetRotationBySpeedModule().range = {4.0f, 4.0f};
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    // Has to run before the first game object is created in the loop below.
    StartFuzzRuntime(true);
    const std::string folder = argv[1];
    // The words combine by OR because their fields do not overlap: CollisionType(2) |
    // kWorldService | VoxelSize(1) is 0x4000 + 0x1000 + 0x8 = 0x5008.
    const Seed seeds[] = {
        {"default", [](ParticleSystem&) {}},
        {"sparkle", &Sparkle},
        {"every-module", &EveryModule},
        {"closed-form", &ClosedForm},
        {"mesh-shape", &MeshShape},
        {"largest", &Largest},
        {"not-numbers", &NotNumbers},
        {"out-of-range", &OutOfRange},
        {"zero-lengths", &ZeroLengths},
        {"planes-not-numbers", &Fountain, CollisionType(1) | PlaneRotation(7)},
        {"planes-far-away", &Fountain, CollisionType(1) | PlaneRotation(2) | Place(1)},
        {"world-voxel-zero", &Fountain, CollisionType(2) | kWorldService | VoxelSize(1)},
        {"world-voxel-negative", &Fountain, CollisionType(3) | kWorldService | VoxelSize(2)},
        {"world-voxel-not-number", &Fountain, CollisionType(2) | kWorldService | VoxelSize(3)},
        {"world-voxel-tiny", &Fountain, CollisionType(3) | kWorldService | VoxelSize(4)},
        {"world-no-shapes", &Fountain, CollisionType(3) | kWorldService | Shapes(1)},
        {"world-every-shape", &Fountain, CollisionType(2) | kWorldService | Shapes(2) | Place(2)},
        {"own-sub-emitter", &Fountain, Cycle(1)},
        {"mutual-sub-emitters", &Fountain, Cycle(2) | CollisionType(1) | PlaneRotation(1)},
        {"own-and-mutual-sub-emitters", &EveryModule, Cycle(3) | CollisionType(2) | kWorldService},
    };
    bool written = true;
    for (const Seed& seed : seeds)
    {
        // A new object per seed keeps the settings of one seed out of the next. The bytes are
        // taken before it is destroyed, since the system is its component.
        Quarn::GameObject* go = CreateGameObjectWithComponents("Seed", "Transform", "ParticleSystem", nullptr);
        auto* system = static_cast<ParticleSystem*>(go->FindComponentOfExactClass(ParticleSystem::kClassID));
        seed.configure(*system);
        std::vector<char> bytes = Written(*system);
        DestroyGameObjectImmediate(go);
        // Appends the word lowest byte first, as the target reads it from the last four bytes:
        // 0x5008 becomes 08 50 00 00. An empty result gets no word, so it stays empty and is still
        // recognised as a failure below.
        for (int shift = 0; shift < 32 && !bytes.empty(); shift += 8)
            bytes.push_back(char((seed.scene >> shift) & 0xFFu));
        // The folder has to exist already, since opening a file stream does not create one.
        std::ofstream out(folder + "/" + seed.name, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // A failure is remembered but does not end the loop, so the remaining seeds are still
        // attempted and main returns 1 afterwards.
        written = written && !bytes.empty() && bool(out);
    }
    if (!written)
    {
        std::fprintf(stderr, "could not write every particle system seed into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}

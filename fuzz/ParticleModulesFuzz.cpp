// The particle modules' stored settings read from arbitrary bytes by every reader kind (stream, byte-swapped
// stream, tolerant in either byte order), then checked as after a load and run: the emission counts of 30
// steps over a wrapping cycle, the initial module starting, speeding and ageing the particles they emit
// within its capacity, and every other module's check.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Particles/Modules/ClampVelocityModule.h"
#include "Runtime/Particles/Modules/ColorModules.h"
#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/Modules/ForceModules.h"
#include "Runtime/Particles/Modules/InheritVelocityModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/RotationModules.h"
#include "Runtime/Particles/Modules/SizeModules.h"
#include "Runtime/Particles/Modules/UVModule.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/SwappedStreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"
#include "fuzz/RecordReaderFuzz.h"

namespace
{
/// Particles emitted in one step at most, so that an input runs in bounded time; the block's own limit
/// refuses more than that anyway.
constexpr int32_t kMostPerStep = 64;

// Built on the first call for a module type, from a default-constructed module, and then shared by
// later inputs; the tree is not freed, so the returned reference stays valid. The root name "Base"
// is the same one the readers pass to Transfer.
template <class Module> const TypeTree& LayoutOf()
{
    static TypeTree* tree = []
    {
        auto* built = new TypeTree();
        Module layout;
        TypeTreeBuilder builder(*built, 0);
        builder.Transfer(layout, "Base");
        return built;
    }();
    return *tree;
}

/// `module` read from `bytes` by each reader kind in turn, each read followed by `run`.
template <class Module, class Run> void ReadEveryWay(std::vector<uint8_t>& bytes, Run run)
{
    {
        // Each read gets a new module, so `run` sees the defaults plus what this reader stored and
        // no values left by the reader before.
        Module module;
        ReadStreamedFuzzRecord<StreamBinaryReader>(bytes, [&](StreamBinaryReader& reader)
                                                   { reader.Transfer(module, "Base"); });
        run(module);
    }
    {
        Module module;
        ReadStreamedFuzzRecord<SwappedStreamBinaryReader>(bytes, [&](SwappedStreamBinaryReader& reader)
                                                          { reader.Transfer(module, "Base"); });
        run(module);
    }
    for (bool swapped : {false, true})
    {
        Module module;
        ReadTolerantFuzzRecord(bytes, LayoutOf<Module>(), swapped,
                               [&](TolerantBinaryReader& reader) { reader.Transfer(module, "Base"); });
        run(module);
    }
}

void RunEmission(EmissionModule& emission, InitialModule& initial)
{
    // Both checks have to come first: maxNumParticles is cast to size_t below, where a negative
    // capacity would turn into a huge one.
    emission.CheckConsistency();
    initial.CheckConsistency();
    ParticleSystemParticles particles;
    ParticleEmissionState state;
    const float length = 1.0f;
    const float dt = 1.0f / 30.0f;
    float t = 0.0f;
    Matrix4x4f emitter;
    const Vector3f gravity = initial.GetGravity(false, emitter);
    for (int step = 0; step < 30; ++step)
    {
        // Wrapping subtracts the length instead of setting 0, which keeps the part of the step
        // that lies past the end. From t near 0.967 a step of 0.033 comes to about 1; if the sum
        // reaches the length, next is near 0.
        const float next = t + dt >= length ? t + dt - length : t + dt;
        int32_t continuous = 0;
        const int32_t total = emission.ComputeEmission(state, emission.GetRandom(), Vector3f{0.0f, 1.0f, 0.0f}, t, next,
                                                       dt, length, continuous);
        // `continuous` is a share of `total`, so 0 <= continuous <= total has to hold. Passing
        // this also shows that total is not negative, which the cast to size_t in the AddParticles
        // call depends on.
        if (continuous < 0 || total < continuous)
            __builtin_trap();
        // A total of 200 is cut to 64 here. `first` is the index at which the new particles begin,
        // and it is handed to Start and ApplyStartSpeed as their starting point.
        const size_t first =
            particles.AddParticles(size_t(std::min(total, kMostPerStep)), size_t(initial.maxNumParticles));
        if (particles.GetCount() > size_t(initial.maxNumParticles))
            __builtin_trap();
        // New particles need their start values before Update runs over the whole block from index
        // 0. Removal comes last because it can shrink the block, after which `first` and the count
        // would be stale.
        initial.Start(particles, emitter, first, next / length, Vector3f{});
        initial.ApplyStartSpeed(particles, first, next / length);
        initial.Update(particles, 0, particles.GetCount(), false, gravity, dt);
        AgeAndRemoveDeadParticles(particles, 0, dt, [](size_t) {});
        t = next;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes;
    if (!TakeRecordFuzzInput(data, size, bytes))
        return 0;
    InitialModule initial;
    // The callback runs once per read and overwrites `initial` each time, so the module kept is
    // the one from the byte-swapped tolerant read. The four emission runs below share it by
    // reference.
    ReadEveryWay<InitialModule>(bytes, [&](InitialModule& read) { initial = read; });
    ReadEveryWay<EmissionModule>(bytes, [&](EmissionModule& emission) { RunEmission(emission, initial); });
    ReadEveryWay<ClampVelocityModule>(bytes, [](auto& module) { module.CheckConsistency(); });
    ReadEveryWay<ColorModule>(bytes, [](auto& module) { module.gradient.Evaluate(0.5f, 7); });
    ReadEveryWay<ColorBySpeedModule>(bytes, [](auto& module) { module.CheckConsistency(); });
    ReadEveryWay<ForceModule>(bytes, [](auto&) {});
    ReadEveryWay<ExternalForcesModule>(bytes, [](auto&) {});
    ReadEveryWay<InheritVelocityModule>(bytes, [](auto& module) { module.TakeLegacyShare(module.m_Curve.scalar); });
    ReadEveryWay<RotationModule>(bytes, [](auto&) {});
    ReadEveryWay<RotationBySpeedModule>(bytes, [](auto& module) { module.CheckConsistency(); });
    ReadEveryWay<SizeModule>(bytes, [](auto&) {});
    ReadEveryWay<SizeBySpeedModule>(bytes, [](auto& module) { module.CheckConsistency(); });
    ReadEveryWay<VelocityModule>(bytes, [](auto&) {});
    ReadEveryWay<UVModule>(bytes,
                           [](auto& module)
                           {
                               // The row is tested after CheckConsistency, which has to bring it
                               // into 0 to tilesY - 1: with 4 rows, 3 passes and 4 traps. A tilesY
                               // of 0 would trap for any row.
                               module.CheckConsistency();
                               if (module.rowIndex < 0 || module.rowIndex >= module.tilesY)
                                   __builtin_trap();
                           });
    return 0;
}

// The particle system component: its stored form with the after-load rules of the main settings and the
// modules, older data, the once-per-system report of values that were not finite, the play-on-awake rule
// along a re-parented chain, and deactivation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/InheritVelocityModule.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/Tests/ParticleModuleTestSupport.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"

using ParticleSystemTests::ParticleSystemFixture;

namespace
{
// NaN compares unequal to everything, itself included, so a check written with == can pass only
// once the load has put a real number in its place.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Runs the object's own TransferWrite into memory, so a test stores exactly what that object would
// store. The EXPECT does not return, so after a failed finish the bytes gathered so far still
// reach the caller.
std::vector<uint8_t> WriteObject(Object& object)
{
    TransferTests::VectorSink sink(64);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    object.TransferWrite(writer);
    EXPECT_TRUE(writer.FinishWriting());
    return sink.Bytes();
}

void ReadObject(const std::vector<uint8_t>& bytes, Object& object)
{
    TransferTests::VectorSource source(bytes, 64);
    StreamBinaryReader reader(0, kMemTempAlloc);
    reader.InitRead(source, 0, bytes.size());
    object.TransferRead(reader);
    // The read must stop exactly at the last byte written. This catches a read and a write that
    // disagree about the layout, even where the fields a test looks at happen to come out right.
    EXPECT_EQ(reader.End(), bytes.size());
}

/// `stored` written in its own layout and read into `object` by the tolerant reader.
template <class Stored> void ReadTolerantObject(Stored& stored, Object& object)
{
    // The bytes and the type tree below come from the same Transfer function of the stored struct,
    // so the tree describes these bytes field by field. The tolerant reader needs both, because
    // the object's present layout differs from the stored one.
    const std::vector<uint8_t> bytes = ParticleModuleTests::Write(stored);
    TypeTree tree;
    TypeTreeBuilder builder(tree, 0);
    builder.Transfer(stored, "Base");
    TransferTests::VectorSource source(bytes, 64);
    TolerantBinaryReader reader(0, kMemTempAlloc);
    reader.Init(tree.Root(), 0, bytes.size(), 0, kMemTempAlloc);
    // The tree is given to the tolerant reader and the bytes to its cached reader. Both have to be
    // in place before the object transfers itself.
    reader.GetCachedReader().InitRead(source, 0, bytes.size());
    object.TransferTolerantRead(reader);
    reader.End();
}

/// A version-1 system: a float start delay, no scaling mode, and the initial module's former share of the
/// emitter's velocity.
struct StoredVersion1System
{
    struct OldInitialModule
    {
        static const char* GetTypeString() { return "InitialModule"; }
        template <class TransferFunction> void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(1);
            transfer.Transfer(enabled, "enabled");
            // Pads after the one-byte bool so that the float behind it starts aligned. The type
            // tree is built by this same function and so carries the same padding.
            transfer.Align();
            transfer.Transfer(inheritVelocity, "inheritVelocity");
        }
        bool enabled = true;
        float inheritVelocity = 0.5f;
    };

    static const char* GetTypeString() { return "ParticleSystem"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(lengthInSec, "lengthInSec");
        // Written as a plain float, while the present setting is a curve with a scalar. The reader
        // therefore has to convert the value and not just copy it.
        transfer.Transfer(startDelay, "startDelay");
        transfer.Transfer(looping, "looping");
        transfer.Align();
        transfer.Transfer(initial, "InitialModule");
    }
    // Differs from the default of 5 seconds, so a read that passed over the field would show.
    float lengthInSec = 3.0f;
    float startDelay = 1.5f;
    bool looping = false;
    OldInitialModule initial;
};

/// Messages about stored values that were not finite (counted without allocating: the hook may run inside
/// the allocator's own reports).
int g_NonFiniteReports = 0;
// A plain function has no state of its own, hence the global counter. It looks for a fragment of
// the message, so other log output during a load leaves the count alone.
void CountNonFiniteReports(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t,
                           int32_t)
{
    if (std::strstr(message, "not numbers or infinite") != nullptr)
        ++g_NonFiniteReports;
}
} // namespace

// Each case puts a bad value into one system, writes it, and reads the bytes into a second one. A
// finite value goes to the nearest limit and a non-finite one to the default: a duration of 1e9
// becomes 100000, while a NaN duration becomes 5.
TEST_F(ParticleSystemFixture, LoadedSettingsAndModulesAreBroughtIntoRangeAndNonFiniteOnesTakeTheirDefaults)
{
    struct Case
    {
        const char* name;
        std::function<void(ParticleSystem&)> store;
        std::function<bool(ParticleSystem&)> check;
        // Selects the expected number of reports: one for a NaN or infinite value, none for a
        // finite value that was merely out of range.
        bool nonFinite;
    };
    const Case cases[] = {
        {"duration 0", [](ParticleSystem& s) { s.GetReadOnlyState().lengthInSec = 0.0f; },
         [](ParticleSystem& s) { return s.GetReadOnlyState().lengthInSec == 0.1f; }, false},
        {"duration 1e9", [](ParticleSystem& s) { s.GetReadOnlyState().lengthInSec = 1e9f; },
         [](ParticleSystem& s) { return s.GetReadOnlyState().lengthInSec == 100000.0f; }, false},
        {"duration NaN", [](ParticleSystem& s) { s.GetReadOnlyState().lengthInSec = kNaN; },
         [](ParticleSystem& s) { return s.GetReadOnlyState().lengthInSec == 5.0f; }, true},
        {"speed -1", [](ParticleSystem& s) { s.GetReadOnlyState().speed = -1.0f; },
         [](ParticleSystem& s) { return s.GetReadOnlyState().speed == 0.0f; }, false},
        {"speed infinite", [](ParticleSystem& s) { s.GetReadOnlyState().speed = kInfinity; },
         [](ParticleSystem& s) { return s.GetReadOnlyState().speed == 1.0f; }, true},
        {"start delay -2", [](ParticleSystem& s) { s.GetReadOnlyState().startDelay.scalar = -2.0f; },
         [](ParticleSystem& s) { return s.GetReadOnlyState().startDelay.scalar == 0.0f; }, false},
        {"start lifetime 0.01", [](ParticleSystem& s) { s.GetInitialModule().startLifetime.scalar = 0.01f; },
         [](ParticleSystem& s) { return s.GetInitialModule().startLifetime.scalar == 0.05f; }, false},
        {"capacity -3", [](ParticleSystem& s) { s.GetInitialModule().maxNumParticles = -3; },
         [](ParticleSystem& s) { return s.GetInitialModule().maxNumParticles == 0; }, false},
        {"shape radius 0, angle 120, arc -5",
         [](ParticleSystem& s)
         {
             s.GetShapeModule().radius = 0.0f;
             s.GetShapeModule().angle = 120.0f;
             s.GetShapeModule().arc = -5.0f;
         },
         [](ParticleSystem& s)
         {
             const ShapeModule& shape = s.GetShapeModule();
             // The lower limits differ: a radius of 0 is raised to 0.01, while an arc of -5 stops
             // at 0 itself. The angle of 120 comes down to 90.
             return shape.radius == 0.01f && shape.angle == 90.0f && shape.arc == 0.0f;
         },
         false},
        {"burst count 200", [](ParticleSystem& s) { s.GetEmissionModule().m_BurstCount = 200; },
         [](ParticleSystem& s) { return s.GetEmissionModule().m_BurstCount == 4; }, false},
        {"bounce 5, radius scale 0",
         [](ParticleSystem& s)
         {
             s.GetCollisionModule().m_Bounce.scalar = 5.0f;
             s.GetCollisionModule().radiusScale = 0.0f;
         },
         [](ParticleSystem& s)
         {
             const CollisionModule& collision = s.GetCollisionModule();
             // Bounce is limited from above, 5 becoming 2, and the radius scale from below, 0
             // becoming 0.01.
             return collision.m_Bounce.scalar == 2.0f && collision.radiusScale == 0.01f;
         },
         false},
        {"emission rate NaN", [](ParticleSystem& s) { s.GetEmissionModule().rate.scalar = kNaN; },
         [](ParticleSystem& s) { return s.GetEmissionModule().rate.scalar == 1.0f; }, true},
    };
    SetLogPreprocessHook(&CountNonFiniteReports);
    for (const Case& c : cases)
    {
        // Cleared for each case, so a report made for an earlier case cannot satisfy or spoil this
        // one.
        g_NonFiniteReports = 0;
        ParticleSystem* written = MakeSystem("written");
        c.store(*written);
        const std::vector<uint8_t> bytes = WriteObject(*written);
        // A fresh system for each case matters because the report is made once per system. With a
        // shared one, the second non-finite case would find its report already spent.
        ParticleSystem* read = MakeSystem("read");
        ReadObject(bytes, *read);
        EXPECT_TRUE(c.check(*read)) << c.name;
        EXPECT_EQ(g_NonFiniteReports, c.nonFinite ? 1 : 0) << c.name;
        // The report is made once per system, however often it is read.
        ReadObject(bytes, *read);
        EXPECT_EQ(g_NonFiniteReports, c.nonFinite ? 1 : 0) << c.name;
    }
    // Taken out again so that later tests do not run with this counter. The loop uses EXPECT and
    // not ASSERT, so a failing case does not return before this line.
    SetLogPreprocessHook(nullptr);
}

TEST_F(ParticleSystemFixture, EveryModuleAndItsReferencesRoundTripInStoredOrder)
{
    // The second system exists to be pointed at: its transform and its own ID give the collision
    // plane and the sub-emitter slot real references to carry through the bytes.
    ParticleSystem* written = MakeSystem("written");
    ParticleSystem* target = MakeSystem("target");
    written->GetReadOnlyState().randomSeed = 77;
    written->GetReadOnlyState().scalingMode = kScalingHierarchy;
    written->GetCollisionModule().SetEnabled(true);
    written->GetCollisionModule().planes[5] =
        TransformReference(target->GetGameObject().FindTransform()->GetInstanceID());
    written->GetCollisionModule().collidesWith = 0x0F0Fu;
    written->GetSubModule().SetEnabled(true);
    // A slot other than the first is filled, so the test also sees that the position is kept:
    // after the read slot 4 holds the target and slot 0 is still null.
    written->GetSubModule().slots[4] = ParticleSystemReference(target->GetInstanceID());
    written->GetShapeModule().type = kShapeSphere;
    written->GetInheritVelocityModule().SetEnabled(true);

    ParticleSystem* read = MakeSystem("read");
    ReadObject(WriteObject(*written), *read);
    EXPECT_EQ(read->GetReadOnlyState().randomSeed, 77u);
    EXPECT_EQ(read->GetReadOnlyState().scalingMode, kScalingHierarchy);
    // This and the next are flags of the running state, not settings compared with what was
    // written. Both have to be up after a load.
    EXPECT_TRUE(read->GetState().scalingModeChanged);
    EXPECT_TRUE(read->GetState().invalidateProcedural);
    EXPECT_TRUE(read->GetCollisionModule().GetEnabled());
    EXPECT_EQ(read->GetCollisionModule().planes[5].GetInstanceID(),
              target->GetGameObject().FindTransform()->GetInstanceID());
    EXPECT_EQ(read->GetCollisionModule().collidesWith, 0x0F0Fu);
    EXPECT_EQ(read->GetSubModule().slots[4].GetInstanceID(), target->GetInstanceID());
    EXPECT_TRUE(read->GetSubModule().slots[0].IsNull());
    EXPECT_EQ(read->GetShapeModule().type, kShapeSphere);
    EXPECT_TRUE(read->GetInheritVelocityModule().GetEnabled());

    // The stored type tree names every module as a child node of its own class.
    TypeTree tree;
    TypeTreeBuilder builder(tree, 0);
    read->TransferTypeTree(builder);
    std::string names;
    // Walks the direct children of the root alone, so fields nested inside a module are not
    // collected. The names are joined in tree order, which lets a position in the string stand for
    // a position in the stored data.
    for (TypeTreeCursor child = tree.Root().FirstChild(); child.IsValid(); child = child.NextSibling())
        names += std::string(child.Name()) + " ";
    for (const char* module :
         {"InitialModule", "ShapeModule", "EmissionModule", "SizeModule", "RotationModule", "ColorModule", "UVModule",
          "VelocityModule", "InheritVelocityModule", "ForceModule", "ExternalForcesModule", "ClampVelocityModule",
          "SizeBySpeedModule", "RotationBySpeedModule", "ColorBySpeedModule", "CollisionModule", "SubModule"})
        EXPECT_NE(names.find(std::string(module) + " "), std::string::npos) << module;
    // An earlier offset in the string means stored earlier: the main settings come before the
    // modules, and the collision module before the sub-module.
    EXPECT_LT(names.find("lengthInSec"), names.find("InitialModule"));
    EXPECT_LT(names.find("CollisionModule"), names.find("SubModule"));
}

TEST_F(ParticleSystemFixture, VersionOneDataTakesTheShapeScalingTheFloatDelayAndTheFormerInheritedShare)
{
    ParticleSystem* read = MakeSystem("old");
    // Set to something other than the expected result beforehand. Finding the shape mode
    // afterwards proves that reading the old data chose it and did not just leave the field as it
    // was.
    read->GetReadOnlyState().scalingMode = kScalingHierarchy;
    StoredVersion1System stored;
    ReadTolerantObject(stored, *read);
    const ParticleSystemReadOnlyState& settings = read->GetReadOnlyState();
    EXPECT_EQ(settings.scalingMode, kScalingShape);
    EXPECT_TRUE(read->GetState().scalingModeChanged);
    EXPECT_EQ(settings.lengthInSec, 3.0f);
    EXPECT_FALSE(settings.looping);
    EXPECT_EQ(settings.startDelay.scalar, 1.5f);
    // Evaluating with an arbitrary pair of arguments still gives 1.5, so the old float has become
    // a constant curve and not one that varies.
    EXPECT_EQ(settings.startDelay.Evaluate(0.0f, 0.7f), 1.5f);
    const InheritVelocityModule& inherit = read->GetInheritVelocityModule();
    // The old data has no such module. A former share of 0.5 switches it on and becomes its
    // constant curve, so the curve gives 0.5 for any arguments.
    EXPECT_TRUE(inherit.GetEnabled());
    EXPECT_EQ(inherit.m_Curve.minMaxState, kMinMaxCurveConstant);
    EXPECT_EQ(inherit.m_Curve.Evaluate(0.3f, 0.9f), 0.5f);

    // Without a former share the module stays as it was.
    ParticleSystem* other = MakeSystem("old without share");
    // The stored initial module stays enabled and just the share drops to zero, so the share alone
    // decides whether the inherit velocity module is switched on.
    stored.initial.inheritVelocity = 0.0f;
    ReadTolerantObject(stored, *other);
    EXPECT_FALSE(other->GetInheritVelocityModule().GetEnabled());
}

TEST_F(ParticleSystemFixture, ReparentingGivesTheChainThePlayOnAwakeOfItsTopmostSystem)
{
    ParticleSystem* root = MakeSystem("root");
    ParticleSystem* middle = MakeSystem("middle");
    ParticleSystem* leaf = MakeSystem("leaf");
    Quarn::GameObject* plain = CreateGameObjectWithComponents("plain", "Transform", nullptr);
    ParticleSystem* belowPlain = MakeSystem("below plain");
    auto transformOf = [](ParticleSystem* s)
    { return static_cast<Quarn::Transform*>(s->GetGameObject().FindTransform()); };
    // The root differs from all the others, so a value handed down from it can be told from one a
    // system kept.
    root->GetReadOnlyState().playOnAwake = false;
    middle->GetReadOnlyState().playOnAwake = true;
    leaf->GetReadOnlyState().playOnAwake = true;
    belowPlain->GetReadOnlyState().playOnAwake = true;
    transformOf(belowPlain)->SetParent(static_cast<Quarn::Transform*>(plain->FindTransform()));
    // The lower link is made first, while both ends hold true. When the middle system moves later,
    // the leaf's own parent does not change, and the leaf must still be reached through it.
    transformOf(leaf)->SetParent(transformOf(middle));
    EXPECT_TRUE(leaf->GetReadOnlyState().playOnAwake);

    // The middle system joins the root's chain: the root's setting reaches every system below it, and the
    // system below a game object without a system keeps its own.
    transformOf(middle)->SetParent(transformOf(root));
    EXPECT_FALSE(middle->GetReadOnlyState().playOnAwake);
    EXPECT_FALSE(leaf->GetReadOnlyState().playOnAwake);
    EXPECT_FALSE(root->GetReadOnlyState().playOnAwake);
    EXPECT_TRUE(belowPlain->GetReadOnlyState().playOnAwake);

    // Moved below a game object without a system, the middle system becomes the top of its chain again and
    // hands its own setting down.
    middle->GetReadOnlyState().playOnAwake = true;
    // The middle system was set back to true by hand just before, but the leaf still holds the
    // false it got from the root. Its change to true can therefore come only from this move.
    transformOf(middle)->SetParent(static_cast<Quarn::Transform*>(plain->FindTransform()));
    EXPECT_TRUE(leaf->GetReadOnlyState().playOnAwake);
    EXPECT_FALSE(root->GetReadOnlyState().playOnAwake);
}

TEST_F(ParticleSystemFixture, DeactivatingAPlayingSystemEmptiesBothBlocksAndUnlistsItAtOnce)
{
    ParticleSystem* system = MakeSystem("deactivated", 100.0f);
    system->Play();
    RunFrames(10, 0.02f);
    // Without live particles here, the zero count expected after the deactivation would prove
    // nothing. The list index is checked for the same reason: 0 or more means listed, -1 not
    // listed.
    ASSERT_GT(system->GetParticleCount(), 0u);
    ASSERT_GE(system->GetUpdateListIndex(), 0);
    // Filled by hand so that the staging block, too, has something for the deactivation to empty.
    system->GetStagingParticles().SetCount(3);
    system->GetGameObject().Deactivate(0);
    EXPECT_EQ(system->GetParticleCount(), 0u);
    EXPECT_EQ(system->GetStagingParticles().GetCount(), 0u);
    // No frame runs between the deactivation and these checks, so the clearing and unlisting must
    // happen within the call itself and not at the next update.
    EXPECT_EQ(system->GetUpdateListIndex(), -1);
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_TRUE(system->GetState().needRestart);
}

TEST_F(ParticleSystemFixture, APlayOnAwakeSystemPlaysWhenAddedAndAResetKeepsStateAndParticles)
{
    // Built from component names, with a null pointer ending the list, and Play is not called.
    // That the system plays must come from being added with its default settings.
    Quarn::GameObject* go = CreateGameObjectWithComponents("awake", "Transform", "ParticleSystem", nullptr);
    auto* system = static_cast<ParticleSystem*>(go->FindComponentOfExactClass(ParticleSystem::kClassID));
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_GE(system->GetUpdateListIndex(), 0);
    // The defaults: one particle a second living one second.
    RunFrames(60, 0.02f);
    // Sixty frames of 0.02 s make 1.2 s, longer than the one second between particles, so at least
    // one should be alive. An empty system would make the comparison after the reset meaningless.
    const size_t count = system->GetParticleCount();
    ASSERT_GT(count, 0u);

    system->GetReadOnlyState().lengthInSec = 9.0f;
    system->GetCollisionModule().SetEnabled(true);
    system->GetEmissionModule().m_BurstCount = 3;
    // The three settings changed above go back to their defaults, 5 seconds, disabled and no
    // bursts, while the live particles and the playing state stay untouched.
    system->ResetFromContext();
    EXPECT_EQ(system->GetReadOnlyState().lengthInSec, 5.0f);
    EXPECT_FALSE(system->GetCollisionModule().GetEnabled());
    EXPECT_EQ(system->GetEmissionModule().m_BurstCount, 0);
    EXPECT_EQ(system->GetParticleCount(), count);
    EXPECT_TRUE(system->IsPlaying());
}

// The module interface slots and the raycast geometry helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Player/Modules/ModuleInterfaces.h"
#include "Runtime/Player/Modules/RaycastGeometry.h"

namespace
{
// Puts a stub audio module into its slot and takes it out again, then checks the segment bounds
// and box overlap helpers against small hand-worked shapes. The slot hands back the very pointer
// that was registered, and the stub is a local of the test, so the slot has to be set to null
// before the test returns.
class NullAudio : public IAudio
{
public:
    void SetPause(bool) override {}
    void FixedUpdate() override {}
    void Update() override {}
    void OnApplicationQuit() override {}
    void EndOfFrame() override {}
    AudioCustomFilter* CreateAudioCustomFilter(Behaviour&) override { return nullptr; }
    void* GetAudioCustomFilterHandle(AudioCustomFilter*) override { return nullptr; }
    void SetAudioCustomFilterState(void*, int32_t) override {}
    void ReleaseAudioCustomFilter(AudioCustomFilter*& filter) override { filter = nullptr; }
};

TEST(ModuleRegistry, SlotsAreEmptyUntilAModuleRegistersAndAfterItLeaves)
{
    EXPECT_EQ(GetIAudio(), nullptr);
    EXPECT_EQ(GetIPhysics2D(), nullptr);
    EXPECT_EQ(GetITextRendering(), nullptr);
    NullAudio audio;
    SetIAudio(&audio);
    EXPECT_EQ(GetIAudio(), &audio);
    EXPECT_EQ(GetIPhysics(), nullptr) << "slots are independent";
    SetIAudio(nullptr);
    EXPECT_EQ(GetIAudio(), nullptr);
}

TEST(RaycastGeometry, BoundsAndOverlaps)
{
    // No segments give inverted bounds, min at +infinity and max at -infinity, so an empty result
    // cannot pass for a box at the origin.
    const RaycastBounds none = BoundsOfSegments(nullptr, 0);
    EXPECT_EQ(none.min.x, std::numeric_limits<float>::infinity());
    EXPECT_EQ(none.max.z, -std::numeric_limits<float>::infinity());

    // Both ends of a segment count: min x -1 and max y 5 come from the second start, min z -2 from
    // the second end.
    const RaycastSegment segments[] = {{0, {0, 0, 0}, {1, 2, 3}, 0}, {1, {-1, 5, 0}, {0, 0, -2}, 0}};
    const RaycastBounds bounds = BoundsOfSegments(segments, 2);
    EXPECT_EQ(bounds.min.x, -1.0f);
    EXPECT_EQ(bounds.min.z, -2.0f);
    EXPECT_EQ(bounds.max.y, 5.0f);

    // Centre and half extents: the box spans 1 to 3 in x and -1 to 1 in y and z, with its faces
    // counted as inside.
    const RaycastBox box{{2, 0, 0}, {1, 1, 1}};
    struct Case
    {
        RaycastSegment segment;
        bool overlaps;
    };
    const Case cases[] = {
        {{0, {0, 0, 0}, {1, 0, 0}, 0}, true},       // touches the box's face
        {{0, {0, 0, 0}, {0.9f, 0, 0}, 0}, false},   // stops short
        {{0, {3, 1, 1}, {3, 1, 1}, 0}, true},       // zero length on a corner
        {{0, {3.5f, 0, 0}, {3.5f, 0, 0}, 0}, false}, // zero length outside
    };
    for (const Case& c : cases)
        EXPECT_EQ(SegmentOverlapsAnyBox(c.segment, &box, 1), c.overlaps) << c.segment.start.x << " " << c.segment.end.x;
    EXPECT_FALSE(SegmentOverlapsAnyBox(cases[0].segment, &box, 0));
}
} // namespace

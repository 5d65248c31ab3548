// Canvas renderers: material slots and their errors, the dirty bits each change sets (none for a refused
// non-finite colour), the drawn vertex and
// index contributions, sub-mesh limits, and the canvas group's stored alpha checks on load.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/UI/Tests/UITestSupport.h"

using namespace UITests;
using namespace Quarn::UI;

namespace
{
using CanvasRendererTest = UIFixture;

} // namespace

// Covers the ordinary and the pop material slots. Valid indices run from 0 to the count less one,
// and a refused call logs and leaves counts and slots as they were.
TEST_F(CanvasRendererTest, MaterialSlotsRefuseIndicesOutsideTheListAndNegativeCounts)
{
    GameObject* go = Node("Graphic");
    CanvasRenderer* renderer = Add<CanvasRenderer>(go);
    ASSERT_NE(renderer, nullptr);
    // The material hangs under no game object, so TearDown will not destroy it and the test does
    // so at its end.
    auto* material = static_cast<Quarn::Material*>(
        Object::Produce(Quarn::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(material, nullptr);

    // A new renderer has no slots, so even index 0 is out of bounds until a count is set.
    renderer->SetMaterial(material, 0);
    EXPECT_TRUE(Logs("Failed setting material. Index is out of bounds."));
    EXPECT_EQ(renderer->GetMaterialCount(), 0);

    // Logs searches every line recorded so far, so the log is emptied before the same message is
    // expected again.
    Logged().clear();
    renderer->ClearDirtyBits();
    renderer->SetMaterialCount(1);
    EXPECT_EQ(renderer->GetDirtyBits(), kDirtyRebatch | kDirtyMaterials);
    renderer->SetMaterial(material, 0);
    EXPECT_EQ(renderer->GetMaterialID(0), material->GetInstanceID());
    renderer->SetMaterial(material, -1);
    EXPECT_TRUE(Logs("Failed setting material. Index is out of bounds."));

    // The same material again marks nothing; a negative count is refused and logged.
    renderer->ClearDirtyBits();
    renderer->SetMaterial(material, 0);
    EXPECT_EQ(renderer->GetDirtyBits(), 0);
    Logged().clear();
    renderer->SetMaterialCount(-2);
    renderer->SetPopMaterialCount(-1);
    // Both counts keep their earlier values, 1 and 0, and each refused call adds one log line.
    EXPECT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_EQ(renderer->GetPopMaterialCount(), 0);
    EXPECT_EQ(Logged().size(), 2u);

    renderer->SetPopMaterialCount(2);
    // With two pop slots the valid indices are 0 and 1, so 2 is the first one refused. Slot 1 was
    // never filled and still answers no instance.
    renderer->SetPopMaterial(material, 2);
    EXPECT_TRUE(Logs("Failed setting material. Index is out of bounds."));
    EXPECT_EQ(renderer->GetPopMaterialID(1), kInstanceIDNone);
    DestroyObjectWithChecks(material, true);
}

// The steps run in order on one renderer, and each starts from the state the last one left. The
// "same" and "again" steps mean something only right after their partner, so keep them in sequence
// when adding others.
TEST_F(CanvasRendererTest, EachChangeSetsItsDirtyBits)
{
    GameObject* go = Node("Graphic");
    CanvasRenderer* renderer = Add<CanvasRenderer>(go);
    const Rectf clip{1.0f, 2.0f, 3.0f, 4.0f};
    // The lambdas capture nothing, which lets them convert to plain function pointers. That is why
    // the clip rect comes in as a parameter.
    struct Step
    {
        const char* name;
        void (*change)(CanvasRenderer&, const Rectf&);
        uint16_t bits;
    };
    // Setting the same colour marks it again, while repeating a clip or a cull marks nothing. A
    // null mesh marks its bits even though no mesh was set before. The mask of clear holds those
    // of the colour and mesh steps (0x840 | 0x825 = 0x865) and adds 0x408.
    const Step steps[] = {
        {"colour", [](CanvasRenderer& r, const Rectf&) { r.SetColor(ColorRGBA{0.2f, 0.4f, 0.6f, 1.0f}); }, 0x840},
        {"same colour", [](CanvasRenderer& r, const Rectf&) { r.SetColor(ColorRGBA{0.2f, 0.4f, 0.6f, 1.0f}); },
         0x840},
        // A colour with a non-finite channel is refused: nothing changes.
        {"NaN red",
         [](CanvasRenderer& r, const Rectf&) { r.SetColor(ColorRGBA{std::numeric_limits<float>::quiet_NaN(), 0.4f, 0.6f, 1.0f}); },
         0},
        {"infinite alpha",
         [](CanvasRenderer& r, const Rectf&) { r.SetColor(ColorRGBA{0.2f, 0.4f, 0.6f, std::numeric_limits<float>::infinity()}); },
         0},
        {"clip on", [](CanvasRenderer& r, const Rectf& c) { r.EnableRectClipping(c); }, 0x810},
        {"same clip", [](CanvasRenderer& r, const Rectf& c) { r.EnableRectClipping(c); }, 0},
        {"clip off", [](CanvasRenderer& r, const Rectf&) { r.DisableRectClipping(); }, 0x810},
        {"clip off again", [](CanvasRenderer& r, const Rectf&) { r.DisableRectClipping(); }, 0},
        {"cull", [](CanvasRenderer& r, const Rectf&) { r.SetCull(true); }, 0xa00},
        {"cull again", [](CanvasRenderer& r, const Rectf&) { r.SetCull(true); }, 0},
        {"no mesh", [](CanvasRenderer& r, const Rectf&) { r.SetMesh(nullptr); }, 0x825},
        {"no texture", [](CanvasRenderer& r, const Rectf&) { r.SetTexture(nullptr); }, 0},
        {"clear", [](CanvasRenderer& r, const Rectf&) { r.Clear(); }, 0xc6d},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        // Cleared before each step, so the mask read afterwards holds that step's bits alone and a
        // refused change shows as 0.
        renderer->ClearDirtyBits();
        step.change(*renderer, clip);
        EXPECT_EQ(renderer->GetDirtyBits(), step.bits);
        // Looked at inside the loop, right after the refused colours, because the clear step at
        // the end resets the colour. The alpha of 1 is the one the first step set.
        if (std::string(step.name) == "infinite alpha")
        {
            EXPECT_EQ(renderer->GetColor().a, 1.0f) << "the refused colours leave the colour as it was";
        }
    }
    // Red was 0.2 from the first step onwards, so a value of 1 can only come from the clear.
    EXPECT_EQ(renderer->GetColor().r, 1.0f) << "clearing restores white";
    EXPECT_TRUE(renderer->GetHasMoved()) << "clearing applies even while inactive";
    EXPECT_EQ(renderer->GetAbsoluteDepth(), -1) << "no depth before the canvas numbers its renderers";
}

// One renderer goes through three states: drawn, drawn with a pop instruction, and culled.
// RebuildInstructionList settles how many instructions there are, and ApplyChanges then brings the
// counts, totals and cull flags up to date, so the rebuild comes first whenever the number of
// instructions changes.
TEST_F(CanvasRendererTest, ContributionsCountDrawnSubMeshesNoneWhenCulledTwiceWithAPop)
{
    GameObject* root = Node("Root");
    GameObject* go = Node("Graphic", root);
    Canvas* canvas = Add<Canvas>(root);
    CanvasRenderer* renderer = Add<CanvasRenderer>(go);
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(mesh, nullptr);
    const Vector3f vertices[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh->SetVertices(vertices, 4);
    const uint32_t quad[] = {0, 1, 2, 2, 3, 0};
    // Nine sub-meshes, one more than the limit of eight, each with the same quad of 4 vertices and
    // 6 indices. Every sub-mesh taken thus adds the same amount to the totals.
    mesh->SetSubMeshCount(9, true);
    for (uint32_t i = 0; i < 9; ++i)
        ASSERT_TRUE(mesh->SetIndices(quad, 6, i, 0, 0));

    renderer->SetMesh(mesh);
    EXPECT_TRUE(Logs("Mesh has more than the 8 submeshes. Extra submeshes will be ignored."));
    EXPECT_EQ(renderer->GetSubMeshes().size(), 9u) << "every record is kept; instructions take eight";
    renderer->SetMaterialCount(2);

    const Quarn::UI::CanvasInstructionList& list = canvas->GetInstructionList();
    canvas->RebuildInstructionList();
    renderer->ApplyChanges();
    ASSERT_EQ(list.GetInstructions().size(), 1u);
    EXPECT_EQ(list.GetInstructions()[0].count, 2) << "two materials over nine sub-meshes draw two";
    EXPECT_EQ(list.GetInstructions()[0].meshData, renderer->GetMeshData());
    // The totals cover the eight sub-meshes taken, 48 indices and 32 vertices, and not just the
    // two that the materials let draw. The ninth adds nothing.
    EXPECT_EQ(list.GetIndexTotal(), 8 * 6);
    EXPECT_EQ(list.GetVertexTotal(), 8 * 4);

    // A pop instruction doubles the contribution; culling takes it all away.
    renderer->SetHasPopInstruction(true);
    // The pop needs an instruction of its own, so the list is rebuilt before the changes are
    // applied. The index total goes from 48 to 96.
    canvas->RebuildInstructionList();
    renderer->ApplyChanges();
    EXPECT_EQ(list.GetInstructions().size(), 2u);
    EXPECT_EQ(list.GetIndexTotal(), 2 * 8 * 6);
    renderer->SetCull(true);
    // Culling needs no rebuild: both instructions stay in the list, flagged as culled, and only
    // their contribution falls from 96 indices to 0.
    renderer->ApplyChanges();
    EXPECT_EQ(list.GetIndexTotal(), 0);
    EXPECT_EQ(list.GetVertexTotal(), 0);
    EXPECT_TRUE(list.GetInstructions()[0].cull);
    EXPECT_TRUE(list.GetInstructions()[1].cull);
    // The renderer lives on until TearDown, so it lets go of the mesh before the test destroys it.
    renderer->SetMesh(nullptr);
    DestroyObjectWithChecks(mesh, true);
}

// Patches the stored alpha of a written group and loads it into another, going past the setter to
// test the load's own checks.
TEST_F(CanvasRendererTest, GroupAlphaLoadsFiniteAndClamped)
{
    GameObject* go = Node("Stored");
    CanvasGroup* source = Add<CanvasGroup>(go);
    struct Case
    {
        float stored;
        float loaded;
        bool logs;
    };
    // Finite values outside 0 to 1 are clamped without a message, while non-finite ones load as 1
    // and log. Negative infinity shows that the two are kept apart: clamping alone would turn it
    // into 0.
    const Case cases[] = {{0.25f, 0.25f, false}, {1.5f, 1.0f, false}, {-0.5f, 0.0f, false},
                          {kNaN, 1.0f, true},    {kInf, 1.0f, true},  {-kInf, 1.0f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        // A new target for each case, so no value can carry over from the one before.
        CanvasGroup* read = Add<CanvasGroup>(Node("Target"));
        Logged().clear();
        // The stored alpha starts at byte 16, and the patch overwrites its four bytes.
        ASSERT_TRUE(ReadPatched(*source, *read, [&](uint8_t* bytes, size_t) { StoreAt(bytes, 16, c.stored); }));
        EXPECT_EQ(read->GetAlpha(), c.loaded);
        EXPECT_EQ(Logs("not a finite number"), c.logs);
    }
}

// The canvas moves twice, with pixel perfect off and then on, and its renderer's bits are
// compared. Then the renderer itself moves, and at last it leaves the canvas.
TEST_F(CanvasRendererTest, MovingTheCanvasRedoesMatricesButRebatchesOnlyWhenPixelPerfect)
{
    GameObject* root = Node("Root");
    GameObject* go = Node("Graphic", root);
    Canvas* canvas = Add<Canvas>(root);
    canvas->SetRenderMode(kOverlayMode);
    CanvasRenderer* renderer = Add<CanvasRenderer>(go);
    canvas->RebuildInstructionList();

    struct Case
    {
        bool pixelPerfect;
        uint16_t bits;
    };
    // The two masks differ only in kDirtyRebatch.
    const Case cases[] = {{false, kDirtyCanvasBounds | kDirtyMatrix | kDirtyClipRect},
                          {true, kDirtyRebatch | kDirtyCanvasBounds | kDirtyMatrix | kDirtyClipRect}};
    // Grows each round, so that every assignment is a real change of position.
    float x = 1.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pixelPerfect);
        canvas->SetPixelPerfect(c.pixelPerfect);
        // Cleared after the pixel perfect switch and before the move, so that only the move's bits
        // are compared.
        renderer->ClearDirtyBits();
        Rect(root).SetLocalPosition(Vector3f{x, 0.0f, 0.0f});
        x += 1.0f;
        EXPECT_EQ(renderer->GetDirtyBits(), c.bits);
    }

    // Moving the renderer itself always asks for a new build.
    canvas->SetPixelPerfect(false);
    renderer->ClearDirtyBits();
    Rect(go).SetLocalPosition(Vector3f{0.0f, 5.0f, 0.0f});
    EXPECT_EQ(renderer->GetDirtyBits(), kDirtyRebatch | kDirtyCanvasBounds | kDirtyMatrix | kDirtyClipRect);

    // Leaving the canvas asks it for a rebuild and forgets it.
    GameObject* outside = Node("Outside");
    // No canvas stands above the new parent, so the renderer ends up with none. The old canvas is
    // only flagged for a rebuild here; the test does not run one.
    Rect(go).SetParent(&Rect(outside));
    EXPECT_EQ(renderer->GetCanvas(), nullptr);
    EXPECT_TRUE(canvas->GetRebuildNeeded());
}

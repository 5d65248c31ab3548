// Text mesh tests: the block's placement by anchor and alignment in world units, y up; the renderer's mesh and
// material; a renderer added later; a rebuilt atlas re-applying the mesh; the stored fields.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Text/Cache/GeneratedTextMeshCache.h"
#include "Runtime/Text/Tests/FontTestSupport.h"
#include "Runtime/Text/TextMesh/TextMesh.h"

namespace TextMeshTests
{
using TextRenderingPrivate::TextMesh;

// Creates text mesh components on game objects and checks the mesh they build, the renderer they
// set up and the data they store. NewText() sets the fields and calls ApplyToMesh(), so the mesh
// is ready when it returns. Font, material and renderer are linked by instance ID, and the font
// carries the material that a renderer with an empty slot receives. A rebuilt font atlas leads
// back to the components, which apply their text again.
class TextMeshComponent : public TextTests::FontFixture
{
protected:
    void SetUp() override
    {
        TextTests::FontFixture::SetUp();
        font = NewDynamicFont(TextTests::kRegularFontPath, 16);
        font->SetPixelScale(1.0f);
        material = static_cast<Quarn::Material*>(
            Object::Produce(Quarn::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        material->Reset();
        font->SetMaterialID(material->GetInstanceID());
    }
    void TearDown() override
    {
        TextRenderingPrivate::ClearGeneratedTextMeshes();
        // Text meshes go first: each deletes its private mesh, which the fixture's sweep must not meet again.
        dynamic_array<Object*> texts(kMemTempAlloc);
        Object::FindObjectsOfClass(TextMesh::kClassID, texts, false);
        for (Object* text : texts)
            Object::DeleteObject(text);
        TextTests::FontFixture::TearDown();
    }
    // ApplyToMesh() comes after the setters, so the mesh reflects all the values. With renderer
    // false the object has no mesh renderer for RendererOf() to find until a test adds one.
    TextMesh* NewText(const char* text, int16_t anchor, int16_t alignment, bool renderer = true)
    {
        Quarn::GameObject* go = renderer ? CreateGameObjectWithComponents("text", "Transform", "MeshRenderer", nullptr)
                                         : CreateGameObjectWithComponents("text", "Transform", nullptr);
        auto* mesh = static_cast<TextMesh*>(AddComponent(go, TextMesh::kClassID, nullptr, nullptr));
        mesh->SetText(text);
        mesh->SetFontID(font->GetInstanceID());
        mesh->SetAnchor(anchor);
        mesh->SetAlignment(alignment);
        mesh->SetOffsetZ(0.5f);
        mesh->ApplyToMesh();
        return mesh;
    }
    static MeshRenderer* RendererOf(TextMesh* text)
    {
        return dynamic_cast<MeshRenderer*>(text->GetGameObjectPtr()->FindComponentOfExactClass(MeshRenderer::kClassID));
    }
    TextRendering::Font* font = nullptr;
    Quarn::Material* material = nullptr;
};

TEST_F(TextMeshComponent, AnchorsAndAlignmentsPlaceTheBlockAroundTheOriginYUp)
{
    // The anchor names the point of the block that sits on the origin. For anchor 4 and a block of
    // 60 by 40, the left edge is at -0.5 * 60 = -30 and the top at 0.5 * 40 = 20; anchor 8 puts
    // the bottom right corner there, so left is -60 and top 40.
    const struct
    {
        int16_t anchor, alignment;
        float left, top; // in units of the block's width and height
    } cases[] = {{0, 0, 0.0f, 0.0f}, {4, 1, -0.5f, 0.5f}, {2, 0, -1.0f, 0.0f}, {8, 2, -1.0f, 1.0f}, {6, 0, 0.0f, 1.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.anchor);
        TextMesh* text = NewText("Two\nlines", c.anchor, c.alignment);
        const AABB& bounds = text->GetMesh()->GetLocalAABB();
        const float w = 2.0f * bounds.m_Extent.x, h = 2.0f * bounds.m_Extent.y;
        // A minimum size keeps the tolerance of 1 meaningful: in an empty block all edges would
        // lie at 0 and pass.
        ASSERT_GT(w, 10.0f);
        ASSERT_GT(h, 20.0f);
        EXPECT_NEAR(bounds.m_Center.x - bounds.m_Extent.x, c.left * w, 1.0f);
        EXPECT_NEAR(bounds.m_Center.y + bounds.m_Extent.y, c.top * h, 1.0f);
        EXPECT_FLOAT_EQ(bounds.m_Center.z, 0.5f);
        // Lines run toward negative y: the second line's glyphs lie below the first's.
        std::vector<Vector3f> positions(text->GetMesh()->GetVertexCount());
        text->GetMesh()->GetVertices(positions.data());
        // Character 5 is the i of the second line, since the first word and the line feed take 0
        // to 3 and l takes 4. Its corner 0 is compared with corner 3 of the T.
        EXPECT_LT(positions[4 * 5 + 0].y, positions[4 * 0 + 3].y);
        EXPECT_EQ(RendererOf(text)->GetMeshID(), text->GetMesh()->GetInstanceID());
    }
}

TEST_F(TextMeshComponent, RenderersGetTheMeshAndOnlyAMissingMaterialBecomesTheFonts)
{
    TextMesh* empty = NewText("a", 0, 0);
    MeshRenderer* renderer = RendererOf(empty);
    // One slot with no material in it is the case that SetupMeshRenderer() fills from the font.
    renderer->SetMaterialCount(1);
    empty->SetupMeshRenderer();
    EXPECT_EQ(renderer->GetMaterialID(0), material->GetInstanceID());

    TextMesh* user = NewText("b", 0, 0);
    auto* own = static_cast<Quarn::Material*>(
        Object::Produce(Quarn::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    RendererOf(user)->SetMaterialCount(1);
    RendererOf(user)->SetMaterial(own->GetInstanceID(), 0);
    user->SetupMeshRenderer();
    EXPECT_EQ(RendererOf(user)->GetMaterialID(0), own->GetInstanceID());

    TextMesh* none = NewText("c", 0, 0);
    // With no slots there is nothing to fill, and the call must not add one.
    RendererOf(none)->SetMaterialCount(0);
    none->SetupMeshRenderer();
    EXPECT_EQ(RendererOf(none)->GetMaterialCount(), 0);

    TextMesh* late = NewText("d", 0, 0, false);
    // No call on the text follows, so adding the renderer must by itself hand it the mesh.
    AddComponent(late->GetGameObjectPtr(), MeshRenderer::kClassID, nullptr, nullptr);
    EXPECT_EQ(RendererOf(late)->GetMeshID(), late->GetMesh()->GetInstanceID()) << "an added renderer gets the mesh";
}

TEST_F(TextMeshComponent, ARebuiltAtlasReappliesEveryTextMesh)
{
    TextMesh* text = NewText("A", 0, 0);
    // Reads the uv of corner 3 of the first quad, floats 6 and 7, because that corner holds the uv
    // origin of the glyph record. The mesh is read anew on each call, so the same lambda serves
    // before and after the rebuild.
    auto uvOf = [&]
    {
        std::vector<float> uvs(2 * text->GetMesh()->GetVertexCount());
        text->GetMesh()->GetUVs(0, uvs.data(), 2);
        return Vector2f{uvs[2 * 3], uvs[2 * 3 + 1]};
    };
    const Vector2f before = uvOf();
    // Glyphs too big for the atlas rebuild and grow it: every uv changes.
    const uint16_t big[] = {'W', 'M'};
    // The request itself triggers the rebuild. The test calls nothing on the text afterwards, so
    // finding A again with matching uvs shows that the rebuild reached the component.
    ASSERT_TRUE(font->RequestCharacters(big, 2, 400, 0, nullptr, 0, 1.0f));
    ASSERT_GT(font->GetAtlasHeight(), 256u);
    const TextRenderingPrivate::CharacterInfo* record = font->FindCharacter('A', 0, 0);
    ASSERT_NE(record, nullptr) << "re-applying the text requested it again";
    const Vector2f after = uvOf();
    EXPECT_FLOAT_EQ(after.x, record->uv.x);
    EXPECT_FLOAT_EQ(after.y, record->uv.y);
    // Without a change in the uv, the two checks above could also hold for a mesh that was never
    // applied again.
    EXPECT_NE(after.y, before.y);
}
} // namespace TextMeshTests

namespace TextMeshTests
{
TEST_F(TextMeshComponent, TheStoredFieldsRoundTripAndTruncatedDataFailsTheRead)
{
    auto* stored = static_cast<TextMesh*>(Object::Produce(TextMesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    stored->Reset();
    stored->SetText("Level 0");
    stored->SetFontID(font->GetInstanceID());
    stored->SetAnchor(4);
    stored->SetAlignment(1);
    stored->SetCharacterSize(0.25f);
    stored->SetFontSize(40);
    stored->SetColor(0x80FF0010u);
    const std::vector<uint8_t> bytes = TransferTests::WriteStream(*stored);
    ASSERT_GE(bytes.size(), 4u);
    // The colour 80FF0010 hex is written low byte first: 10, 00, FF, 80.
    EXPECT_EQ(bytes[bytes.size() - 4], 0x10) << "the colour word is last";
    EXPECT_EQ(bytes[bytes.size() - 1], 0x80);

    auto* read = static_cast<TextMesh*>(Object::Produce(TextMesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Starts as true so that a good read has to clear it; the truncation loop starts from false so
    // that a short read has to set it.
    bool failed = true;
    TransferTests::ReadStream<StreamBinaryReader>(bytes, *read, 256, 0, &failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(read->GetText(), "Level 0");
    EXPECT_EQ(read->GetFontID(), font->GetInstanceID());
    EXPECT_EQ(read->GetColor(), 0x80FF0010u);
    // Writing the copy again also covers the fields not compared above: anchor, alignment and the
    // two sizes.
    EXPECT_EQ(TransferTests::WriteStream(*read), bytes);

    // Runs over the proper prefixes, from no bytes to one byte short of the whole. As the colour
    // word comes last, even a single missing byte cuts into a field and must fail.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + ptrdiff_t(cut));
        auto* partial =
            static_cast<TextMesh*>(Object::Produce(TextMesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        failed = false;
        TransferTests::ReadStream<StreamBinaryReader>(part, *partial, 256, 0, &failed);
        EXPECT_TRUE(failed) << cut;
        Object::DeleteObject(partial);
    }
}
} // namespace TextMeshTests

// A polygon collider reset from its context fits the outline of the sprite its game object draws, and falls
// back to the pentagon without one.
#include <algorithm>
#include <cmath>

#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Physics2D/Core/Tests/Physics2DTestSupport.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

namespace Physics2DTests
{
namespace
{
using PolygonSpriteResetTest = Physics2DFixture;

TEST_F(PolygonSpriteResetTest, TheColliderTakesTheSpriteOutlineOrThePentagon)
{
    // A 20 x 10 opaque texture drawn 10 pixels per unit: the outline is the 2 x 1 rectangle about its centre.
    auto* texture = New<Texture2D>();
    ASSERT_TRUE(texture->Reinitialize(20, 10, kTexFormatRGBA32, 0, 1, -1, 0));
    uint8_t* pixels = texture->GetTextureData()->GetImageData(0, 0);
    std::fill(pixels, pixels + 20 * 10 * 4, uint8_t(255));
    auto* sprite = New<Sprite>();
    sprite->GetRenderData().texture = texture;
    sprite->SetRect(Rectf{0, 0, 20, 10});
    sprite->SetPixelsToUnits(10.0f);

    GameObject* go = Make("hero", {0, 0, 0}, "SpriteRenderer", "PolygonCollider2D");
    Get<SpriteRenderer>(go)->SetSprite(sprite);
    PolygonCollider2D* collider = Get<PolygonCollider2D>(go);
    collider->ResetFromContext();
    ASSERT_EQ(collider->GetPoly().GetPathCount(), 1u);
    const Polygon2D::Path& path = collider->GetPoly().GetPath(0);
    ASSERT_EQ(path.size(), 4u);
    for (const Vector2f& p : path)
        EXPECT_TRUE(std::fabs(p.x) == 1.0f && std::fabs(p.y) == 0.5f) << p.x << ", " << p.y;

    // A transparent sprite has no outline: the pentagon, first vertex straight up.
    std::fill(pixels, pixels + 20 * 10 * 4, uint8_t(0));
    collider->ResetFromContext();
    ASSERT_EQ(collider->GetPoly().GetPathCount(), 1u);
    ASSERT_EQ(collider->GetPoly().GetPath(0).size(), 5u);
    EXPECT_EQ(collider->GetPoly().GetPath(0)[0].x, 0.0f);
    EXPECT_EQ(collider->GetPoly().GetPath(0)[0].y, 1.0f);
}
} // namespace
} // namespace Physics2DTests

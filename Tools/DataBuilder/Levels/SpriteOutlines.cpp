/*
 * Refits the polygon collider found beside a sprite renderer to that sprite's outline, so it must
 * run after the sprites are assigned.
 */
#include "Tools/DataBuilder/Levels/SpriteOutlines.h"

#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Physics2D/Core/Colliders/PolygonCollider2D.h"

void FitPolygonCollidersToSprites(const std::vector<Object*>& gameObjects)
{
    for (Object* object : gameObjects)
    {
        auto* go = static_cast<Quarn::GameObject*>(object);
        // Null entries are passed over, as are objects that draw no sprite.
        if (go == nullptr || go->FindComponentOfExactClass(SpriteRenderer::kClassID) == nullptr)
            continue;
        Object* collider = go->FindComponentOfExactClass(PolygonCollider2D::kClassID);
        if (collider != nullptr)
            static_cast<PolygonCollider2D*>(collider)->ResetFromContext();
    }
}

/*
 * Finds the loaded text meshes, projects their bounds through the main camera and logs one line
 * for those that touch its pixel rectangle. The caller passes the frame number in, and nothing is
 * remembered between calls, so a line depends on the scene as it stands at that moment. The
 * material is examined last, for the word at the end of the line.
 */
#include "Classes/Tests/PlayerChecks/TextProbe.h"

#include <algorithm>
#include <cstdio>

#include "Platform/Tollan/String.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/AABBOperations.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Text/TextMesh/TextMesh.h"
#include "Classes/Tests/PlayerChecks/PlayerChecks.h"

namespace PlayerChecks
{
namespace
{
/// Whether the renderer's first material samples the font's glyph texture.
bool DrawsGlyphTexture(const MeshRenderer& renderer, const TextRenderingPrivate::Font* font)
{
    // A renderer without materials gives ID 0, the null reference, so the cast yields null and the
    // answer is false. The count must be tested before slot 0 is read.
    auto* material = dynamic_cast<Quarn::Material*>(
        static_cast<Object*>(PPtr<Object>(renderer.GetMaterialCount() > 0 ? renderer.GetMaterialID(0) : 0)));
    if (material == nullptr || font == nullptr)
        return false;
    FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    const Texture* texture = material->GetTexture(mainTex);
    // Instance IDs are compared, so a different texture with the same picture does not count.
    return texture != nullptr && texture->GetInstanceID() == font->GetTextureID();
}
} // namespace

void LogTextBlocks(int32_t frame)
{
    // Frame 0 passes too: the lines come at 0, 10, 20 and so on.
    if (frame % 10 != 0)
        return;
    auto* camera = dynamic_cast<Camera*>(Quarn::FindMainCamera());
    if (camera == nullptr)
        return;
    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfClass(TextRenderingPrivate::TextMesh::kClassID, found, false);
    for (Object* object : found)
    {
        auto* text = static_cast<TextRenderingPrivate::TextMesh*>(object);
        const Quarn::GameObject* go = text->GetGameObjectPtr();
        auto* transform = go != nullptr ? dynamic_cast<Quarn::Transform*>(go->FindComponentOfExactClass(Quarn::Transform::kClassID)) : nullptr;
        auto* renderer = go != nullptr ? dynamic_cast<MeshRenderer*>(go->FindComponentOfExactClass(MeshRenderer::kClassID)) : nullptr;
        // A non-null transform implies a non-null object, so IsActive must stay last in this
        // condition.
        if (transform == nullptr || renderer == nullptr || !go->IsActive())
            continue;
        // The mesh's bounds hold the block the text's offset placed, in the object's space.
        const AABB box = TransformAABB(text->GetMesh()->GetLocalAABB(), transform->GetLocalToWorldMatrix());
        const Vector3f low = camera->WorldToScreenPoint(box.GetMin());
        const Vector3f high = camera->WorldToScreenPoint(box.GetMax());
        const Vector3f at = camera->WorldToScreenPoint(transform->GetPosition());
        const Rectf view = camera->GetPixelRect();
        // The comparisons are strict, so a block that just touches the edge is logged: with the
        // view starting at 0, a right edge at 0 stays and one at -1 is skipped.
        if (high.x < view.x || low.x > view.x + view.width || high.y < view.y || low.y > view.y + view.height)
            continue;
        char line[200];
        // The corners are put in order here, since the projection of the box's minimum need not be
        // the lower left one. A long object name cuts the end of the line off at 199 characters.
        std::snprintf(line, sizeof line, "text probe: frame %d \"%s\" block %.2f %.2f %.2f %.2f at %.2f %.2f, glyph texture %s",
                      int(frame), go->GetName(), double(std::min(low.x, high.x)), double(std::min(low.y, high.y)),
                      double(std::max(low.x, high.x)), double(std::max(low.y, high.y)), double(at.x), double(at.y),
                      DrawsGlyphTexture(*renderer, text->GetFont()) ? "drawn" : "missing");
        QuarnEngine::Debug::Log(tollan::NewString(line));
    }
}
} // namespace PlayerChecks

// TextMesh: defaults, the private mesh, the renderer set-up and the placement of the laid-out text.
#include "Runtime/Text/TextMesh/TextMesh.h"

#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABBOperations.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Utilities/UTF8.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/ComponentTransfer.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Text/Cache/GeneratedTextMeshCache.h"

namespace TextRenderingPrivate
{
namespace
{
constexpr uint32_t kHideFlagsForPrivateMesh = 61;

// Matches the exact class, so a renderer of a derived class is not found. A null game object gives
// null, which lets ApplyToMesh pass GetGameObjectPtr() unchecked.
MeshRenderer* FindMeshRenderer(const Quarn::GameObject* go)
{
    return go != nullptr ? dynamic_cast<MeshRenderer*>(go->FindComponentOfExactClass(MeshRenderer::kClassID)) : nullptr;
}
} // namespace

TextMesh::TextMesh(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

// Puts back the layout numbers only; the text, font, font size, style, rich text flag, colour and
// private mesh ID keep the values they had.
void TextMesh::Reset()
{
    Super::Reset();
    m_OffsetZ = 0.0f;
    m_CharacterSize = 1.0f;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
}

void TextMesh::InitializeClass()
{
    if (IsMessageHandlerRegistrationOpen())
        AddComponentMessageHandler(kClassID, kOnDidAddComponent, &TextMesh::OnDidAddComponent, 0);
}

// Serves a renderer that is added after this component awoke. The text is not laid out again: the
// renderer gets the private mesh with whatever ApplyToMesh last wrote to it.
void TextMesh::OnDidAddComponent(Object* receiver, int32_t, MessageArgument*)
{
    if (auto* text = dynamic_cast<TextMesh*>(receiver))
        text->SetupMeshRenderer();
}

void TextMesh::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    const Quarn::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActive())
    {
        SetupMeshRenderer();
        ApplyToMesh();
    }
}

void TextMesh::ReleaseBeforeDestroy()
{
    // This component owns the mesh, but it may be gone already, so it is looked up by ID instead
    // of through a kept pointer.
    if (Object* mesh = Object::IDToPointer(m_MeshID))
        Object::DeleteObject(mesh);
    m_MeshID = kInstanceIDNone;
    Super::ReleaseBeforeDestroy();
}

Mesh* TextMesh::GetMesh()
{
    // An ID whose mesh was deleted resolves to null, and a new, empty mesh then takes its place
    // under a new ID.
    if (auto* mesh = dynamic_cast<Mesh*>(Object::IDToPointer(m_MeshID)))
        return mesh;
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->AwakeAfterLoad(4);
    mesh->SetHideFlags(kHideFlagsForPrivateMesh);
    m_MeshID = mesh->GetInstanceID();
    return mesh;
}

Font* TextMesh::GetFont() const
{
    if (Font* font = m_Font)
        return font;
    static Font* builtin = nullptr;
    // The result is cached for all text meshes once the lookup succeeds; while it is null, each
    // call tries again, so null can still be returned.
    if (builtin == nullptr)
        if (BuiltinResourceManager* builtins = GetBuiltinResourceManagerPtr())
            builtin = static_cast<Font*>(builtins->GetResource(TextRendering::Font::kClassID, "Arial.ttf"));
    return builtin;
}

void TextMesh::SetupMeshRenderer()
{
    const Quarn::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    MeshRenderer* renderer = FindMeshRenderer(go);
    if (renderer == nullptr)
        return;
    renderer->SetMesh(GetMesh()->GetInstanceID());
    // The first slot also counts as empty when its ID no longer resolves to an object. A material
    // that is still alive is kept, and a renderer with no slots gets none.
    if (renderer->GetMaterialCount() > 0 && static_cast<Object*>(PPtr<Object>(renderer->GetMaterialID(0))) == nullptr)
        if (const Font* font = GetFont())
            renderer->SetMaterial(font->GetMaterialID(), 0);
}

void TextMesh::ApplyToMesh()
{
    dynamic_array<UTF16Char> text(kMemTempAlloc);
    size_t length = 0;
    // Well-formed UTF-8 never needs more UTF-16 units than it has bytes (two bytes for "é" give
    // one unit, four for an emoji give two), so the byte count is a large enough buffer.
    if (!m_Text.empty() && text.resize_uninitialized(m_Text.size()))
        ConvertUtf8ToUtf16(m_Text.data(), m_Text.size(), text.data(), &length);
    Font* font = GetFont();
    // Red is the lowest byte: 0xFF0000FF unpacks to r 255, g 0, b 0, a 255.
    const ColorRGBA32 color{uint8_t(m_Color.rgba), uint8_t(m_Color.rgba >> 8), uint8_t(m_Color.rgba >> 16),
                            uint8_t(m_Color.rgba >> 24)};
    CachedTextMesh* entry = GetGeneratedTextMesh(text.data(), length, font, m_Anchor, m_Alignment, m_RichText, false,
                                                 color, m_FontSize, 0.0f, m_TabSize, m_LineSpacing, 1.0f, m_FontStyle);
    Mesh* mesh = GetMesh();
    const Mesh* source = entry != nullptr ? dynamic_cast<Mesh*>(Object::IDToPointer(entry->meshID)) : nullptr;
    // Without a generated mesh the private mesh keeps its previous contents.
    if (source == nullptr)
        return;
    const float w = entry->bounds.width, h = entry->bounds.height;
    Vector2f offset = GetTextOffset(*entry, Rectf{0.0f, 0.0f, -w, 2.0f * h});
    // With a width of 10, alignment 1 moves the text by 5 and alignment 2 by 10, still in unscaled
    // layout units.
    if (m_Alignment == 1)
        offset.x += w / 2.0f;
    else if (m_Alignment == 2)
        offset.x += w;
    const float s = m_CharacterSize * (font != nullptr ? font->GetPixelScale() : 1.0f);
    Matrix4x4f matrix;
    // The translation is applied after the scale, so x and y of the offset are multiplied by s
    // here, while m_OffsetZ is used as it is. The negative y scale turns the layout's downward y
    // into upward y.
    matrix.SetTRS(Vector3f{offset.x * s, offset.y * s, m_OffsetZ}, Quaternionf(), Vector3f{s, -s, s});
    mesh->CopyTransformed(*source, matrix);
    mesh->SetLocalAABB(TransformAABB(source->GetLocalAABB(), matrix));
    if (MeshRenderer* renderer = FindMeshRenderer(GetGameObjectPtr()))
        renderer->SetMesh(mesh->GetInstanceID());
}

// Inactive objects are not filtered out here, unlike in AwakeAfterLoad.
void ApplyAllTextMeshes()
{
    dynamic_array<Object*> meshes(kMemTempAlloc);
    Object::FindObjectsOfClass(TextMesh::kClassID, meshes, false);
    for (Object* object : meshes)
        static_cast<TextMesh*>(object)->ApplyToMesh();
}

QUARN_DEFINE_OBJECT_TRANSFERS(TextMesh)
} // namespace TextRenderingPrivate

QUARN_REGISTER_CLASS(TextRenderingPrivate::TextMesh, TextMesh, &TextRenderingPrivate::TextMesh::InitializeClass,
                     nullptr, nullptr)

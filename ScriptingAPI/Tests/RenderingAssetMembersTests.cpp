// The managed members of the mesh, material and texture classes called on handles with no object behind
// them: each reaches its internal call, which raises the engine's empty null reference; a script's null list
// given to SetUVs raises the runtime's own text first.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

using namespace EngineApiTests;

namespace RenderingAssetMembersTests
{
class RenderingAssetMembers : public ObjectApiFixture
{
};

template <class T> T* Unbound()
{
    return static_cast<T*>(tollan::NewObject(T::ManagedClass()));
}

TEST_F(RenderingAssetMembers, ManagedMembersOnAnUnboundHandleRaiseTheEmptyNullReference)
{
    using namespace QuarnEngine;
    tollan::String* name = tollan::NewString("_Color");
    const struct
    {
        const char* what;
        std::function<void()> call;
    } cases[] = {
        {"Material.color get", [] { Unbound<Material>()->get_color(); }},
        {"Material.color set", [] { Unbound<Material>()->set_color(Color{}); }},
        {"Material.mainTexture", [] { Unbound<Material>()->get_mainTexture(); }},
        {"Material.mainTextureOffset", [] { Unbound<Material>()->set_mainTextureOffset(Vector2{}); }},
        {"Material.SetColor(name)", [&] { Unbound<Material>()->SetColorByName(name, Color{}); }},
        {"Material.GetColor(name)", [&] { Unbound<Material>()->GetColorByName(name); }},
        {"Material.GetTexture(name)", [&] { Unbound<Material>()->GetTextureByName(name); }},
        {"Material.SetFloat(name)", [&] { Unbound<Material>()->SetFloatByName(name, 1.0f); }},
        {"Material.HasProperty(name)", [&] { Unbound<Material>()->HasPropertyByName(name); }},
        {"Material.SetTextureOffset", [&] { Unbound<Material>()->SetTextureOffset(name, Vector2{}); }},
        {"Material.SetInt", [&] { Unbound<Material>()->SetInt(name, 3); }},
        {"Mesh.Clear()", [] { Unbound<Mesh>()->ClearKeepingLayout(); }},
        {"Mesh.SetVertices(list)", [] { Unbound<Mesh>()->SetVertices(tollan::List<Vector3>::New()); }},
        {"Mesh.SetTriangles(list)", [] { Unbound<Mesh>()->SetTrianglesFromList(tollan::List<int32_t>::New(), 0); }},
        {"Mesh.SetUVs", [] { Unbound<Mesh>()->SetUVs(0, tollan::List<Vector2>::New()); }},
        {"Texture.width", [] { Unbound<Texture2D>()->Virtualget_width(); }},
        {"RenderTexture.height", [] { Unbound<RenderTexture>()->Virtualget_height(); }},
        {"Texture2D.SetPixels(colors)", [] { Unbound<Texture2D>()->SetPixelsOfLevel0(nullptr); }},
        {"Texture2D.GetPixels(mip)", [] { Unbound<Texture2D>()->GetPixelsOfLevel(2); }},
        {"Texture2D.Apply()", [] { Unbound<Texture2D>()->ApplyAndRebuildMipmaps(); }},
        {"Texture2D.Resize", [] { Unbound<Texture2D>()->Resize(4, 4); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RaisedText(c.call), "NullReferenceException: ");
    }
    EXPECT_EQ(RaisedText([] { Unbound<Mesh>()->SetUVs(0, nullptr); }),
              "NullReferenceException: Object reference not set to an instance of an object.");
}
} // namespace RenderingAssetMembersTests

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

// Allocates a managed object of T's class and runs no constructor on it, so nothing ties the
// handle to an engine object. Each row makes its own handle, which keeps one raised exception from
// touching the next case.
template <class T> T* Unbound()
{
    return static_cast<T*>(tollan::NewObject(T::ManagedClass()));
}

TEST_F(RenderingAssetMembers, ManagedMembersOnAnUnboundHandleRaiseTheEmptyNullReference)
{
    // A real string, so that in the by-name rows the handle is the one thing missing.
    tollan::String* name = tollan::NewString("_Color");
    const struct
    {
        const char* what;
        // std::function lets lambdas with and without captures share one column. Those that take
        // the name capture the local pointer by reference, so the table must not outlive this test
        // body.
        std::function<void()> call;
    } cases[] = {
        {"Material.color get", [] { Unbound<QuarnEngine::Material>()->get_color(); }},
        {"Material.color set", [] { Unbound<QuarnEngine::Material>()->set_color(QuarnEngine::Color{}); }},
        {"Material.mainTexture", [] { Unbound<QuarnEngine::Material>()->get_mainTexture(); }},
        {"Material.mainTextureOffset", [] { Unbound<QuarnEngine::Material>()->set_mainTextureOffset(QuarnEngine::Vector2{}); }},
        {"Material.SetColor(name)", [&] { Unbound<QuarnEngine::Material>()->SetColorByName(name, QuarnEngine::Color{}); }},
        {"Material.GetColor(name)", [&] { Unbound<QuarnEngine::Material>()->GetColorByName(name); }},
        {"Material.GetTexture(name)", [&] { Unbound<QuarnEngine::Material>()->GetTextureByName(name); }},
        {"Material.SetFloat(name)", [&] { Unbound<QuarnEngine::Material>()->SetFloatByName(name, 1.0f); }},
        {"Material.HasProperty(name)", [&] { Unbound<QuarnEngine::Material>()->HasPropertyByName(name); }},
        {"Material.SetTextureOffset", [&] { Unbound<QuarnEngine::Material>()->SetTextureOffset(name, QuarnEngine::Vector2{}); }},
        {"Material.SetInt", [&] { Unbound<QuarnEngine::Material>()->SetInt(name, 3); }},
        {"Mesh.Clear()", [] { Unbound<QuarnEngine::Mesh>()->ClearKeepingLayout(); }},
        {"Mesh.SetVertices(list)", [] { Unbound<QuarnEngine::Mesh>()->SetVertices(tollan::List<QuarnEngine::Vector3>::New()); }},
        {"Mesh.SetTriangles(list)", [] { Unbound<QuarnEngine::Mesh>()->SetTrianglesFromList(tollan::List<int32_t>::New(), 0); }},
        {"Mesh.SetUVs", [] { Unbound<QuarnEngine::Mesh>()->SetUVs(0, tollan::List<QuarnEngine::Vector2>::New()); }},
        {"Texture.width", [] { Unbound<QuarnEngine::Texture2D>()->Virtualget_width(); }},
        {"RenderTexture.height", [] { Unbound<QuarnEngine::RenderTexture>()->Virtualget_height(); }},
        {"Texture2D.SetPixels(colors)", [] { Unbound<QuarnEngine::Texture2D>()->SetPixelsOfLevel0(nullptr); }},
        {"Texture2D.GetPixels(mip)", [] { Unbound<QuarnEngine::Texture2D>()->GetPixelsOfLevel(2); }},
        {"Texture2D.Apply()", [] { Unbound<QuarnEngine::Texture2D>()->ApplyAndRebuildMipmaps(); }},
        {"Texture2D.Resize", [] { Unbound<QuarnEngine::Texture2D>()->Resize(4, 4); }},
    };
    // The SetPixels row passes a null array as well, and still expects the empty text: the missing
    // object is reported before the array matters.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The text is the class name, a colon, a space and then the message. Nothing after the
        // space means the message is empty, which tells the engine's exception from the runtime's.
        EXPECT_EQ(RaisedText(c.call), "NullReferenceException: ");
    }
    // Both the handle and the list are null objects here. The runtime's message shows that the
    // list is used in managed code before the internal call is reached; with a real list, as in
    // the table, the same handle gives the empty message.
    EXPECT_EQ(RaisedText([] { Unbound<QuarnEngine::Mesh>()->SetUVs(0, nullptr); }),
              "NullReferenceException: Object reference not set to an instance of an object.");
}
} // namespace RenderingAssetMembersTests

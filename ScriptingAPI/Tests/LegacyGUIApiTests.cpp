// The managed legacy GUI: an element's hit test against a camera's rectangle or the whole screen, the GUI
// layer's topmost element as its managed object, the textured element's colour, texture and inset through
// their by-reference calls, and calls on destroyed elements.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/LegacyGUI/Layer/GUILayer.h"
#include "Runtime/LegacyGUI/Texture/GUITexture.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Text/GUIText/GUIText.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

namespace EngineApiTests
{
namespace QE = QuarnEngine;

// Builds native GUI elements, cameras and layers, takes their managed handles and checks that
// calls on one side are visible on the other. Every expected pixel value rests on the 800 by 600
// screen that set-up creates anew for each test. Objects made through the helper are remembered by
// their game object and destroyed in tear-down, before the screen manager is released. Tests may
// therefore destroy a component themselves, but not the game object that holds it.
class LegacyGUIApi : public ObjectApiFixture
{
protected:
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        // An existing manager is released first, so its size can't carry over into this test.
        ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
        CreateScreenManager();
        GetScreenManager().SetResolutionImmediate(800, 600, 0, 60);
    }
    void TearDown() override
    {
        // Newest first, the reverse of the order they were made in.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroyObjectWithChecks(*it, true);
        ReleaseScreenManager();
        ObjectApiFixture::TearDown();
    }

    // The name list ends at the first null, so leaving out the second component simply ends it
    // earlier. The result is looked up by T's class and may be of a derived class; T must match
    // one of the named components.
    template <class T> T* Make(const char* name, const char* component, const char* second = nullptr)
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents(name, "Transform", component, second, nullptr);
        m_Objects.push_back(go);
        return static_cast<T*>(go->FindComponentDerivedFrom(T::kClassID));
    }

    /// A textured element centred at viewport (x, y), `scale` of the camera wide and high.
    GUITexture* Element(float x, float y, float scale)
    {
        GUITexture* element = Make<GUITexture>("Element", "GUITexture");
        auto* transform = static_cast<Quarn::Transform*>(element->GetGameObject().FindTransform());
        // The position is a fraction of the rectangle the element is measured against, not pixels:
        // 0.5 is the middle.
        transform->SetLocalPosition(Vector3f{x, y, 0.0f});
        transform->SetLocalScale(Vector3f{scale, scale, 1.0f});
        return element;
    }

    // Game objects awaiting destruction in tear-down; an object made in another way must be
    // destroyed by its test.
    std::vector<Quarn::GameObject*> m_Objects;
};

TEST_F(LegacyGUIApi, AnElementHitTestUsesTheCamerasRectangleOrTheWholeScreen)
{
    // The element covers the middle half of whatever rectangle it is measured against.
    auto* element = Handle<QE::GUIElement>(Element(0.5f, 0.5f, 0.5f));
    Camera* camera = Make<Camera>("Camera", "Camera");
    camera->SetNormalizedViewportRect(Rectf{0.0f, 0.0f, 0.5f, 0.5f}); // 400 x 300
    auto* managedCamera = Handle<QE::Camera>(camera);
    const struct
    {
        float x, y;
        // Expected answers without a camera and with one.
        bool screen, viewport;
    } cases[] = {
        {150, 100, false, true}, // left of the screen's rectangle (200..600), inside the viewport's (100..300)
        {100, 75, false, true},  // the viewport's left and bottom edges are inside
        {200, 150, true, true},
        {299, 224, true, true},
        {300, 150, true, false}, // the viewport's right edge is outside
        {599, 449, true, false},
        {600, 300, false, false},
    };
    // On the screen the element covers 200 to 600 by 150 to 450, in the camera's 400 by 300
    // rectangle 100 to 300 by 75 to 225. Left and bottom edges are inside, right and top edges
    // outside, so 599 hits and 600 misses.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        // The two calls pass different z values, which must not affect the hit.
        EXPECT_EQ(element->HitTest(QE::Vector3{c.x, c.y, 7.0f}, nullptr), c.screen);
        EXPECT_EQ(element->HitTest(QE::Vector3{c.x, c.y, -3.0f}, managedCamera), c.viewport);
    }
}

TEST_F(LegacyGUIApi, TheLayerHitTestAnswersTheElementsManagedObjectOrNull)
{
    GUILayer* layer = Make<GUILayer>("Camera", "Camera", "GUILayer");
    // All layers are let through, so the culling mask can't hide the element from the hit test.
    static_cast<Camera*>(layer->GetGameObject().FindComponentDerivedFrom(Camera::kClassID))->SetCullingMask(~0u);
    GUITexture* element = Element(0.5f, 0.5f, 0.5f);
    layer->RenderElements();
    auto* managed = Handle<QE::GUILayer>(layer);
    // The answer is the element's existing managed object, so it can be compared by pointer. The
    // element spans 200 to 600 across: 400 hits, while 100 and the screen's far edge at 800 miss.
    EXPECT_EQ(managed->HitTest(QE::Vector3{400, 300, 0}), Handle<QE::GUIElement>(element));
    EXPECT_EQ(managed->HitTest(QE::Vector3{100, 300, 0}), nullptr);
    EXPECT_EQ(managed->HitTest(QE::Vector3{800, 300, 0}), nullptr);
}

TEST_F(LegacyGUIApi, TheTexturesColourTextureAndInsetReachTheNativeElement)
{
    // With scale 0 the element has no size of its own, so any size measured below comes from the
    // inset.
    GUITexture* native = Element(0.5f, 0.5f, 0.0f);
    auto* element = Handle<QE::GUITexture>(native);
    // Read before anything is set: a new element starts with 0.5 in red.
    EXPECT_EQ(element->get_color().r, 0.5f);
    element->set_color(QE::Color{1.0f, 0.25f, 0.0f, 1.0f});
    EXPECT_EQ(native->GetColor().g, 0.25f);
    EXPECT_EQ(element->get_color().a, 1.0f);

    // The inset moves the rectangle at once: scale 0 with a centred 64-pixel inset.
    element->set_pixelInset(QE::Rect{-32, -32, 64, 64});
    // The centre is 0.5 * 800 = 400 and the inset adds -32, giving x = 368; the width is 0 * 800 +
    // 64 = 64.
    const Rectf r = native->ComputeScreenRect(Rectf{0, 0, 800, 600});
    EXPECT_EQ(r.x, 368.0f);
    EXPECT_EQ(r.width, 64.0f);
    EXPECT_EQ(element->get_pixelInset().height, 64.0f);

    // Not attached to a game object and so not in the tear-down list; the test destroys it itself
    // at the end.
    auto* texture =
        static_cast<Texture2D*>(::Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(texture->Reinitialize(4, 4, kTexFormatRGBA32, 0, 1, 1, 0));
    auto* managedTexture = Handle<QE::Texture>(texture);
    EXPECT_EQ(element->get_texture(), nullptr);
    element->set_texture(managedTexture);
    EXPECT_EQ(native->GetTexture(), texture);
    EXPECT_EQ(element->get_texture(), managedTexture);
    // Null is a valid value and clears the native reference, here before the texture is destroyed.
    element->set_texture(nullptr);
    EXPECT_EQ(native->GetTexture(), nullptr);
    DestroyObjectWithChecks(texture, true);
}

TEST_F(LegacyGUIApi, CallsOnADestroyedElementRaiseNullReference)
{
    GUITexture* native = Element(0.5f, 0.5f, 1.0f);
    GUILayer* layer = Make<GUILayer>("Camera", "Camera", "GUILayer");
    auto* element = Handle<QE::GUITexture>(native);
    auto* managedLayer = Handle<QE::GUILayer>(layer);
    // The handles were taken while both components lived. Only the components are destroyed, so
    // tear-down can still destroy their game objects.
    DestroyObjectWithChecks(native, true);
    DestroyObjectWithChecks(layer, true);
    // Getters and setters are both listed, since each has to notice the missing native object by
    // itself; setting a null texture raises too, although null is allowed on a living element.
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"HitTest", [&] { (void)element->HitTest(QE::Vector3{1, 1, 0}, nullptr); }},
        {"layer HitTest", [&] { (void)managedLayer->HitTest(QE::Vector3{1, 1, 0}); }},
        {"color", [&] { (void)element->get_color(); }},
        {"set color", [&] { element->set_color(QE::Color{}); }},
        {"texture", [&] { (void)element->get_texture(); }},
        {"set texture", [&] { element->set_texture(nullptr); }},
        {"pixelInset", [&] { (void)element->get_pixelInset(); }},
        {"set pixelInset", [&] { element->set_pixelInset(QE::Rect{}); }},
    };
    for (const auto& [name, call] : calls)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(RaisedClass(call), "System.NullReferenceException");
    }
}

TEST_F(LegacyGUIApi, TheTextElementsTextIsStoredAsUTF8AndReadBackWhole)
{
    auto* native = Make<TextRenderingPrivate::GUIText>("Label", "GUIText");
    auto* element = Handle<QE::GUIText>(native);
    // The literal is split after \x9F because a hex escape takes every hex digit that follows, and
    // the e would be read as part of it. The text is 7 characters in 9 bytes, as two letters need
    // two bytes each.
    element->set_text(tollan::NewString("Gr\xC3\xBC\xC3\x9F" "e 3"));
    EXPECT_EQ(native->GetText(), "Gr\xC3\xBC\xC3\x9F" "e 3");
    EXPECT_EQ(tollan::StringToUTF8(element->get_text()), "Gr\xC3\xBC\xC3\x9F" "e 3");
    element->set_text(tollan::NewString(""));
    EXPECT_EQ(native->GetText(), "");
    ASSERT_NE(element->get_text(), nullptr) << "an empty managed string, not null";
    EXPECT_EQ(tollan::GetStringLength(element->get_text()), 0);
    // Destroys the component alone; the managed element stays, and both reading and writing its
    // text must raise.
    DestroyObjectWithChecks(native, true);
    EXPECT_EQ(RaisedClass([&] { (void)element->get_text(); }), "System.NullReferenceException");
    EXPECT_EQ(RaisedClass([&] { element->set_text(tollan::NewString("x")); }), "System.NullReferenceException");
}
} // namespace EngineApiTests

// Renderers, sprites and sorting layers through the managed API: material slots as scripts set and read
// them, the sorting layer and order with their 16-bit store, the sprite renderer's tint, the sprite geometry
// with and without a texture, and the gizmo, gradient and curve members.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Collector.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Scripting/Bindings/Rendering/GizmoBindings.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

using namespace EngineApiTests;

namespace RendererApiTests
{
using ManagedMaterial = QuarnEngine::Material;
using ManagedRenderer = QuarnEngine::Renderer;
using ManagedSprite = QuarnEngine::Sprite;
using ManagedSpriteRenderer = QuarnEngine::SpriteRenderer;
using QuarnEngine::Vector4;

// Makes an engine object from T's class ID. The cast is unchecked, so kClassID has to be T's own
// and not one inherited from a base.
template <class T> T* New()
{
    return static_cast<T*>(::Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

/// "Namespace.Class: message" of what the call raised, or "".
std::string Raised(const std::function<void()>& call)
{
    // Only managed exceptions become text. Any other C++ exception passes through and fails the
    // test, so "" means that the call ran to its end.
    try
    {
        call();
    }
    catch (const tollan::ManagedException& raised)
    {
        const tollan::Class* klass = tollan::GetObjectClass(raised.GetObject());
        return std::string(tollan::GetClassNamespace(klass)) + "." + tollan::GetClassName(klass) + ": " +
               tollan::StringToUTF8(tollan::GetExceptionMessage(raised.GetObject()));
    }
    return "";
}

// As a vector, all four components are compared exactly and printed together when they differ.
std::vector<float> Values(const Vector4& v)
{
    return {v.x, v.y, v.z, v.w};
}

// The helpers set up and read renderers on the engine's side, while the tests act through managed
// handles. A managed setter is thus checked against the engine's own state and not just against
// its matching getter.
class RendererApi : public ObjectApiFixture
{
protected:
    SpriteRenderer* NewSpriteRenderer()
    {
        auto* go = New<Quarn::GameObject>();
        // The transform goes in before the renderer, and the object is activated last, when both
        // components are in place.
        go->AddComponentInternal(New<Quarn::Transform>());
        auto* renderer = New<SpriteRenderer>();
        go->AddComponentInternal(renderer);
        go->Activate();
        return renderer;
    }
    static Quarn::Material* NewMaterial() { return New<Quarn::Material>(); }
    /// The slots as instance IDs.
    static std::vector<InstanceID> Slots(const Renderer& renderer)
    {
        // Read from the engine's renderer, in slot order; an empty slot appears as ID 0.
        std::vector<InstanceID> ids;
        for (int i = 0; i < renderer.GetMaterialCount(); ++i)
            ids.push_back(renderer.GetMaterialID(i));
        return ids;
    }
    static tollan::ArrayRef<ManagedMaterial*> MaterialArray(std::initializer_list<ManagedMaterial*> materials)
    {
        // The array holds references, so its data is written as object pointers, in the order
        // given. A null entry is allowed and stands for an empty slot.
        tollan::Array* array = tollan::NewArray(ManagedMaterial::ManagedClass(), int64_t(materials.size()));
        int64_t i = 0;
        for (ManagedMaterial* material : materials)
            static_cast<tollan::Object**>(tollan::GetArrayData(array))[i++] = material;
        return tollan::ArrayRef<ManagedMaterial*>(array);
    }
};

// The first half runs each setter on prepared slots and compares IDs; the second half reads the
// slots back through the managed getters and ends with the renderer's own copy of a material.
TEST_F(RendererApi, MaterialSlotsFollowWhatScriptsSet)
{
    Quarn::Material* a = NewMaterial();
    Quarn::Material* b = NewMaterial();
    Quarn::Material* c = NewMaterial();
    auto* ma = Handle<ManagedMaterial>(a);
    auto* mb = Handle<ManagedMaterial>(b);
    auto* mc = Handle<ManagedMaterial>(c);
    const InstanceID A = a->GetInstanceID(), B = b->GetInstanceID(), C = c->GetInstanceID();

    // `before` is put in through the engine, `call` runs as a script would, and `after` is read
    // from the engine. For example {A, B, A} with set_material(mc) gives {C, B, A}: just slot 0
    // changes and the count stays 3.
    const struct
    {
        const char* what;
        std::vector<InstanceID> before;
        std::function<void(ManagedRenderer*)> call;
        std::vector<InstanceID> after;
    } cases[] = {
        {"set_material on no slots makes one", {}, [&](ManagedRenderer* r) { r->set_material(mc); }, {C}},
        {"set_material on three slots replaces slot 0", {A, B, A}, [&](ManagedRenderer* r) { r->set_material(mc); },
         {C, B, A}},
        {"set_sharedMaterial with null stores 0", {A}, [&](ManagedRenderer* r) { r->set_sharedMaterial(nullptr); }, {0}},
        {"set_sharedMaterials sets count and slots", {A}, [&](ManagedRenderer* r) {
             // One slot grows to three, and the null in the middle keeps its place as ID 0 instead
             // of being dropped.
             r->set_sharedMaterials(MaterialArray({mb, nullptr, mc}));
         },
         {B, 0, C}},
        {"set_sharedMaterials empty leaves no slots", {A, B},
         [&](ManagedRenderer* r) { r->set_sharedMaterials(MaterialArray({})); }, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SpriteRenderer* renderer = NewSpriteRenderer();
        // The count is set first so that slots 0 to count - 1 exist when the loop fills them.
        renderer->SetMaterialCount(int(c.before.size()));
        for (size_t i = 0; i < c.before.size(); ++i)
            renderer->SetMaterial(c.before[i], int(i));
        c.call(Handle<ManagedRenderer>(renderer));
        EXPECT_EQ(Slots(*renderer), c.after);
    }

    SpriteRenderer* renderer = NewSpriteRenderer();
    auto* managed = Handle<ManagedRenderer>(renderer);
    // Without slots the single getter answers null, while the array getter answers an array of
    // length 0, not null.
    EXPECT_EQ(managed->get_sharedMaterial(), nullptr);
    EXPECT_EQ(tollan::GetArrayLength(managed->get_sharedMaterials().Get()), 0);
    // A null array raises, unlike the empty array above, which clears the slots.
    EXPECT_EQ(Raised([&] { managed->set_sharedMaterials(nullptr); }),
              "System.NullReferenceException: material array is null");
    // The second slot is left null on purpose: the count of 2 checked further down shows that
    // making the own material touches slot 0 and keeps the others.
    managed->set_sharedMaterials(MaterialArray({ma, nullptr}));
    tollan::Array* read = managed->get_sharedMaterials().Get();
    ASSERT_EQ(tollan::GetArrayLength(read), 2);
    EXPECT_EQ(static_cast<tollan::Object**>(tollan::GetArrayData(read))[0], ma);
    EXPECT_EQ(static_cast<tollan::Object**>(tollan::GetArrayData(read))[1], nullptr);
    EXPECT_EQ(managed->get_sharedMaterial(), ma);

    // The renderer's own material: a copy of the shared one made once, stored in slot 0; the shared one stays.
    ManagedMaterial* own = managed->get_material().Get();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, ma);
    // A second call answers the same object, so the copy is not made again on each read.
    EXPECT_EQ(managed->get_material(), own);
    // Both getters read slot 0, so from here on the shared getter answers the copy too.
    EXPECT_EQ(managed->get_sharedMaterial(), own);
    EXPECT_EQ(renderer->GetMaterialCount(), 2);
    // Making the copy does not mark the shared material as owned by this renderer.
    EXPECT_EQ(a->GetOwnerRenderer(), kInstanceIDNone);
}

TEST_F(RendererApi, SortingLayerAndOrderAreStoredAsTheRendererKeepsThem)
{
    // A layer's value is its place in this list relative to Default, not its ID: Background (ID 7)
    // is one before Default and gets -1, Foreground (ID 9) is one after and gets 1.
    TagManager::SortingLayerList layers;
    layers.push_back(SortingLayerEntry{LabelledString("Background"), 7});
    layers.push_back(SortingLayerEntry{LabelledString("Default"), 0});
    layers.push_back(SortingLayerEntry{LabelledString("Foreground"), 9});
    m_Tags->SetSortingLayers(layers);
    SpriteRenderer* renderer = NewSpriteRenderer();
    auto* managed = Handle<ManagedRenderer>(renderer);

    // Orders outside -32768 to 32767 wrap by 65536: 40000 - 65536 = -25536, 65536 becomes 0, and
    // -32769 + 65536 = 32767.
    const struct
    {
        int32_t order;
        int32_t stored;
    } orders[] = {{3, 3}, {-7, -7}, {32767, 32767}, {40000, -25536}, {65536, 0}, {-32769, 32767}};
    for (const auto& o : orders)
    {
        SCOPED_TRACE(o.order);
        managed->set_sortingOrder(o.order);
        EXPECT_EQ(managed->get_sortingOrder(), o.stored);
        EXPECT_EQ(renderer->GetSortingOrder(), o.stored);
    }

    // No layer was set yet: a new renderer is on the layer with ID 0, which the list names
    // Default.
    EXPECT_EQ(tollan::StringToUTF8(managed->get_sortingLayerName()), "Default");
    managed->set_sortingLayerName(tollan::NewString("Foreground"));
    EXPECT_EQ(managed->get_sortingLayerID(), 9);
    EXPECT_EQ(QuarnEngine::SortingLayer::GetLayerValueFromID(9), 1);
    EXPECT_EQ(QuarnEngine::SortingLayer::GetLayerValueFromID(7), -1);
    // An unknown ID answers 0, the same value as Default's, so the value alone cannot tell the two
    // apart.
    EXPECT_EQ(QuarnEngine::SortingLayer::GetLayerValueFromID(12345), 0);
    managed->set_sortingLayerID(7);
    EXPECT_EQ(tollan::StringToUTF8(managed->get_sortingLayerName()), "Background");
    // An unknown ID is refused with the error; the same ID again changes nothing and logs nothing.
    ObjectTests::CapturedConsole().clear();
    managed->set_sortingLayerID(12345);
    EXPECT_EQ(managed->get_sortingLayerID(), 7);
    EXPECT_EQ(ObjectTests::CountCaptured(Renderer::kInvalidSortingLayerError), 1);
    // Cleared again, or the error counted above would still be there when the next check expects
    // an empty console.
    ObjectTests::CapturedConsole().clear();
    managed->set_sortingLayerID(7);
    EXPECT_TRUE(ObjectTests::CapturedConsole().empty());
}

TEST_F(RendererApi, SpriteRendererColourAndEnableReachTheRenderer)
{
    SpriteRenderer* renderer = NewSpriteRenderer();
    auto* managed = Handle<ManagedSpriteRenderer>(renderer);
    const QuarnEngine::Color white = managed->get_color();
    // A new sprite renderer's tint is opaque white.
    EXPECT_EQ((std::vector<float>{white.r, white.g, white.b, white.a}), (std::vector<float>{1, 1, 1, 1}));
    managed->set_color(QuarnEngine::Color{1.0f, 0.0f, 0.0f, 0.5f});
    EXPECT_EQ(renderer->GetColor(), (ColorRGBA{1.0f, 0.0f, 0.0f, 0.5f}));
    // Switched off and on again, so a setter that ignored its argument would fail one of the two
    // checks.
    managed->set_enabled(false);
    EXPECT_FALSE(renderer->GetEnabled());
    managed->set_enabled(true);
    EXPECT_TRUE(renderer->GetEnabled());
}

TEST_F(RendererApi, SpriteGeometryWithAndWithoutATexture)
{
    auto* texture = New<Texture2D>();
    // Width and height differ, so dividing by the wrong side shows: the left edge is 8 / 64 =
    // 0.125, where the height would give 8 / 32 = 0.25.
    ASSERT_TRUE(texture->Reinitialize(64, 32, kTexFormatRGBA32, 0, 1, -1, 0));
    // `outer` holds the edges of the texture rectangle as fractions of the texture: x from 8 to 8
    // + 32 = 40 over 64, y from 4 to 4 + 16 = 20 over 32. The settings do not change it; they
    // decide only whether get_textureRect raises, which it does for the tightly packed sprite.
    const struct
    {
        const char* what;
        bool textured;
        uint32_t settings;
        std::vector<float> outer;
        std::string textureRectRaised;
    } cases[] = {
        {"no texture", false, 0, {0, 0, 1, 1}, ""},
        {"textured, unpacked", true, 0, {8.0f / 64, 4.0f / 32, 40.0f / 64, 20.0f / 32}, ""},
        {"packed tightly", true, 1, {8.0f / 64, 4.0f / 32, 40.0f / 64, 20.0f / 32},
         "QuarnEngine.QuarnException: Sprite is not rectangle-packed. TextureRect is invalid."},
        {"packed as a rectangle", true, 3, {8.0f / 64, 4.0f / 32, 40.0f / 64, 20.0f / 32}, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* sprite = New<Sprite>();
        SpriteRenderData& rd = sprite->GetRenderData();
        if (c.textured)
            rd.texture = texture;
        rd.textureRect = Rectf{8, 4, 32, 16};
        rd.textureRectOffset = Vector2f{2, 1};
        rd.settingsRaw = c.settings;
        sprite->SetRect(Rectf{6, 3, 40, 20});
        sprite->SetPixelsToUnits(32.0f);
        auto* managed = Handle<ManagedSprite>(sprite);

        EXPECT_EQ(Values(QuarnEngine::DataUtility::GetOuterUV(managed)), c.outer);
        // What trimming took off each side of the 40 by 20 sprite: left 2, bottom 1, right 40 - 34
        // = 6, top 20 - 17 = 3. It comes from the rectangles alone, so the case without a texture
        // expects the same numbers.
        EXPECT_EQ(Values(QuarnEngine::DataUtility::GetPadding(managed)),
                  (std::vector<float>{2, 1, 40 - (2 + 32), 20 - (1 + 16)}));
        EXPECT_EQ(managed->get_texture(), c.textured ? Handle<QuarnEngine::Texture2D>(texture) : nullptr);
        EXPECT_FLOAT_EQ(managed->get_pixelsPerUnit(), 32.0f);
        const QuarnEngine::Rect rect = managed->get_rect();
        EXPECT_EQ((std::vector<float>{rect.x, rect.y, rect.width, rect.height}), (std::vector<float>{6, 3, 40, 20}));
        // Without a texture the getter raises nothing either, so that case expects "" as well.
        EXPECT_EQ(Raised([&] { managed->get_textureRect(); }), c.textureRectRaised);
        if (!c.textured)
        {
            // The inner rectangle falls back to the full unit square, as the outer one does, when
            // there is no texture to divide by.
            EXPECT_EQ(Values(QuarnEngine::DataUtility::GetInnerUV(managed)), (std::vector<float>{0, 0, 1, 1}));
        }
    }
}

TEST_F(RendererApi, GizmosTakeAnyArgumentAndDoNothing)
{
    using QuarnEngine::Gizmos;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // All the calls share one lambda: the first to raise would end it, and its message would show
    // in the comparison with "".
    EXPECT_EQ(Raised([&] {
                  Gizmos::DrawLine(QuarnEngine::Vector3{nan, inf, -inf}, QuarnEngine::Vector3{});
                  Gizmos::DrawWireSphere(QuarnEngine::Vector3{}, -1.0f);
                  Gizmos::DrawIcon(QuarnEngine::Vector3{}, nullptr);
                  Gizmos::DrawIcon(QuarnEngine::Vector3{}, tollan::NewString("icon"));
                  Gizmos::set_color(QuarnEngine::Color{nan, 2.0f, -1.0f, inf});
              }),
              "");
}

/// Makes a gradient whose only reference dies with this frame, and checks that it holds a record.
__attribute__((noinline)) void MakeUnreferencedGradient(size_t recordsBefore)
{
    // The function is kept out of line so that this pointer lives in a frame of its own. Inlined,
    // it could stay in the test's frame or registers and keep the gradient alive through the
    // collection.
    auto* gradient = static_cast<QuarnEngine::Gradient*>(tollan::NewObject(QuarnEngine::Gradient::ManagedClass()));
    gradient->Construct();
    EXPECT_NE(gradient->m_Ptr, nullptr);
    EXPECT_EQ(CountLiveGradientRecords(), recordsBefore + 1);
}

/// Overwrites the stack below the caller, so that no stale copy of a dropped reference keeps its object.
__attribute__((noinline)) void ClearStackBelowRendererTest()
{
    // Volatile, so the compiler cannot drop writes that nobody reads. Being out of line too, this
    // frame lies over the stack that the call before it used.
    volatile char area[16384];
    for (size_t i = 0; i < sizeof(area); ++i)
        area[i] = 0;
}

TEST_F(RendererApi, ACollectedGradientOrCurveFreesItsRecordExactlyOnce)
{
    // Counts are compared with this starting value, so records that are already alive do not
    // matter.
    const size_t gradients = CountLiveGradientRecords();
    MakeUnreferencedGradient(gradients);
    ClearStackBelowRendererTest();
    tollan::CollectGarbage();
    // The record is freed by the object's finalizer, so collecting alone is not enough: the count
    // is read after the pending finalizers have run.
    tollan::RunPendingFinalizers();
    EXPECT_EQ(CountLiveGradientRecords(), gradients);
    // A second round must leave the count alone; freeing the record again would change it.
    tollan::CollectGarbage();
    tollan::RunPendingFinalizers();
    EXPECT_EQ(CountLiveGradientRecords(), gradients);

    // Finalized twice by hand: the second finds no record and frees nothing.
    auto* kept = static_cast<QuarnEngine::Gradient*>(tollan::NewObject(QuarnEngine::Gradient::ManagedClass()));
    kept->Construct();
    kept->Finalize();
    kept->Finalize();
    // The pointer is cleared when the record is freed, which is how the second Finalize knows that
    // nothing is left to free.
    EXPECT_EQ(kept->m_Ptr, nullptr);
    EXPECT_EQ(CountLiveGradientRecords(), gradients);

    // A curve keeps its finite keys, sorted by time.
    const size_t curves = CountLiveCurveRecords();
    tollan::Array* keys = tollan::NewArray(QuarnEngine::Keyframe::ManagedClass(), 3);
    // Keyframes are values stored in the array itself, so its data can be used as a plain array of
    // them, unlike a material array, which holds references.
    auto* key = static_cast<QuarnEngine::Keyframe*>(tollan::GetArrayData(keys));
    key[0].ConstructFlat(2.0f, 20.0f);
    // A key whose time is NaN has no place in a sorted order and is dropped. The times 2, NaN, 1
    // therefore end as two keys, 1 then 2.
    key[1].ConstructFlat(std::numeric_limits<float>::quiet_NaN(), 5.0f);
    key[2].ConstructFlat(1.0f, 10.0f);
    auto* curve = static_cast<QuarnEngine::AnimationCurve*>(tollan::NewObject(QuarnEngine::AnimationCurve::ManagedClass()));
    curve->ConstructWithKeys(tollan::ArrayRef<::QuarnEngine::Keyframe>(keys));
    // The unqualified name is the engine's curve; the managed one is written with its namespace.
    // The managed object holds it as an untyped pointer.
    const auto* native = static_cast<const AnimationCurve*>(curve->m_Ptr);
    ASSERT_NE(native, nullptr);
    ASSERT_EQ(native->GetKeyCount(), 2);
    EXPECT_EQ(native->GetKey(0).time, 1.0f);
    EXPECT_EQ(native->GetKey(1).time, 2.0f);
    EXPECT_EQ(CountLiveCurveRecords(), curves + 1);
    curve->Finalize();
    // As with the gradient, the second call must not free again: the count returns to its starting
    // value and not below it.
    curve->Finalize();
    EXPECT_EQ(CountLiveCurveRecords(), curves);
}
} // namespace RendererApiTests

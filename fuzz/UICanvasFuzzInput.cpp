// The UI canvas fuzz input: eight images below one canvas, each with its type, fill method, origin, amount,
// flags, sprite (rect and border) and rect size from the input, some with a stencil mask, a rect mask or a
// layout element and nested under the one before; then 30 canvas updates with the images' colours and sizes
// changed between them. Managed exceptions are the scripts' logged failures; a crash, a hang or undefined
// behaviour is a fault.
#include "fuzz/UICanvasFuzzInput.h"

#include <cstring>

#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Type.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "fuzz/FuzzRuntime.h"
#include "fuzz/GameFuzzRuntime.h"
#include "fuzz/ManagedComponents.h"
#include "fuzz/FuzzWords.h"

// The canvas makes no keyboard, notification or attached-body call.
void EngineApiTests::RegisterKeyboardStandIns() {}
void EngineApiTests::RegisterNotificationStandIns() {}
void EngineApiTests::RegisterPhysics2DStandIns() {}

namespace UICanvasFuzz
{
namespace
{
namespace QE = QuarnEngine;

constexpr int kImages = 8;
constexpr int kUpdates = 30;
/// Values read per image.
constexpr int kValuesPerImage = 16;

/// The bytes of the input, four at a time.
using Bytes = FuzzWords;

QE::Sprite* MakeSprite(Bytes& bytes)
{
    auto* sprite = static_cast<Sprite*>(::Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    const float w = bytes.NextFloat(), h = bytes.NextFloat();
    sprite->SetRect(Rectf{0, 0, w, h});
    sprite->GetRenderData().textureRect = Rectf{0, 0, w, h};
    sprite->SetBorder(Vector4f{bytes.NextFloat(), bytes.NextFloat(), bytes.NextFloat(), bytes.NextFloat()});
    sprite->SetPixelsToUnits(bytes.NextFloat());
    return static_cast<QE::Sprite*>(static_cast<void*>(GetOrCreateScriptingWrapper(sprite)));
}

void Build(Bytes& bytes, std::vector<QE::Image*>& images, std::vector<::Object*>& sprites, Quarn::GameObject*& root)
{
    root = CreateGameObjectWithComponents("Canvas", "RectTransform", "Canvas", nullptr);
    QE::Transform* parent = static_cast<QE::GameObject*>(GetOrCreateScriptingWrapper(root))->get_transform().Get();
    for (int i = 0; i < kImages; ++i)
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents("Image", "RectTransform", "CanvasRenderer", nullptr);
        auto* managed = static_cast<QE::GameObject*>(GetOrCreateScriptingWrapper(go));
        managed->get_transform()->SetParent(parent, false);
        QE::Image* image = AddManagedComponent<QE::Image>(managed);
        const uint32_t kinds = bytes.Next();
        image->m_Type = static_cast<QE::ImageType>(int32_t(kinds & 0xff) - 2);
        image->m_FillMethod = static_cast<QE::FillMethod>(int32_t((kinds >> 8) & 0xff) - 2);
        image->m_FillOrigin = int32_t(bytes.Next());
        image->m_FillAmount = bytes.NextFloat();
        image->m_PreserveAspect = (kinds >> 16) & 1;
        image->m_FillCenter = (kinds >> 17) & 1;
        image->m_FillClockwise = (kinds >> 18) & 1;
        if ((kinds >> 19) & 1)
            image->OnAfterDeserialize();
        QE::Sprite* sprite = MakeSprite(bytes);
        sprites.push_back(static_cast<::Object*>(GetCachedPtrFromScriptingWrapper(sprite)));
        image->set_sprite(sprite);
        image->get_rectTransform()->set_sizeDelta(QE::Vector2{bytes.NextFloat(), bytes.NextFloat()});
        image->set_eventAlphaThreshold(bytes.NextFloat());
        if ((kinds >> 20) & 1)
            AddManagedComponent<QE::Mask>(managed);
        if ((kinds >> 21) & 1)
            AddManagedComponent<QE::RectMask2D>(managed);
        if ((kinds >> 22) & 1)
            AddManagedComponent<QE::LayoutElement>(managed)->set_preferredWidth(bytes.NextFloat());
        if ((kinds >> 23) & 1)
            parent = managed->get_transform().Get();
        images.push_back(image);
    }
}
} // namespace

void Start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartGameFuzzRuntime();
}

void Run(const uint8_t* data, size_t size)
{
    Bytes bytes{data, size};
    std::vector<QE::Image*> images;
    std::vector<::Object*> sprites;
    Quarn::GameObject* root = nullptr;
    try
    {
        Build(bytes, images, sprites, root);
        for (int update = 0; update < kUpdates; ++update)
        {
            QE::Image* image = images[size_t(update) % images.size()];
            image->set_color(QE::Color{bytes.NextFloat(), 1, 1, 1});
            if (update % 7 == 3)
                image->get_rectTransform()->set_sizeDelta(QE::Vector2{bytes.NextFloat(), bytes.NextFloat()});
            if (update % 5 == 1)
                image->set_fillAmount(bytes.NextFloat());
            QE::LayoutRebuilder::MarkLayoutForRebuild(image->get_rectTransform());
            QE::CanvasUpdateRegistry::get_instance()->PerformUpdate();
            image->IsRaycastLocationValid(QE::Vector2{bytes.NextFloat(), bytes.NextFloat()}, nullptr);
        }
    }
    catch (const tollan::ManagedException&)
    {
        // A script's failure, as the player logs it.
    }
    if (root != nullptr)
        DestroyObjectWithChecks(root, true);
    for (::Object* sprite : sprites)
        DestroyObjectWithChecks(sprite, true);
    QE::StencilMaterial::DestroyAll();
}

std::vector<uint8_t> EveryValueAs(uint32_t bits)
{
    std::vector<uint8_t> bytes;
    for (int value = 0; value < kImages * kValuesPerImage + 4 * kUpdates; ++value)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(bits >> (8 * i)));
    return bytes;
}
} // namespace UICanvasFuzz

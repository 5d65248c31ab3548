// The UI components' stored fields for the fuzz target and its seed generator: an image, a stencil mask or a
// layout element read into a component of an inactive game object below a canvas, then woken and updated.
#include "fuzz/UIFieldsFuzzInput.h"

#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Type.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "fuzz/GameFuzzRuntime.h"
#include "fuzz/ManagedComponents.h"
#include "fuzz/StoredFieldsIO.h"

// The canvas makes no keyboard, notification or attached-body call.
void EngineApiTests::RegisterKeyboardStandIns() {}
void EngineApiTests::RegisterNotificationStandIns() {}
void EngineApiTests::RegisterPhysics2DStandIns() {}

namespace UIFieldsFuzz
{
namespace
{
namespace QE = QuarnEngine;

constexpr int kClasses = 3;
constexpr int kUpdates = 5;

StoredFieldsScript gScripts[kClasses];

int ClassIndexOf(uint8_t selector)
{
    return (selector & 3) % kClasses;
}

int ReadKindOf(uint8_t selector)
{
    return (selector >> 2) % kStoredFieldReads;
}

/// The canvas, the read node (an image, and the selector's component unless it is the image) and below it
/// an image inside a rect mask, over one sliced sprite.
struct Scene
{
    Quarn::GameObject* root = nullptr;
    Quarn::GameObject* node = nullptr;
    ::Object* sprite = nullptr;
    tollan::Object* read = nullptr;
    QE::Image* images[2] = {};

    explicit Scene(int classIndex)
    {
        root = CreateGameObjectWithComponents("Canvas", "RectTransform", "Canvas", nullptr);
        auto* spriteObject = static_cast<Sprite*>(::Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        spriteObject->SetRect(Rectf{0, 0, 32, 32});
        spriteObject->GetRenderData().textureRect = Rectf{0, 0, 32, 32};
        spriteObject->SetBorder(Vector4f{8, 8, 8, 8});
        sprite = spriteObject;
        auto* managedSprite = static_cast<QE::Sprite*>(static_cast<void*>(GetOrCreateScriptingWrapper(spriteObject)));

        QE::Transform* parent = static_cast<QE::GameObject*>(GetOrCreateScriptingWrapper(root))->get_transform().Get();
        node = CreateGameObjectWithComponents("Node", "RectTransform", "CanvasRenderer", nullptr);
        node->SetActive(false);
        auto* managed = static_cast<QE::GameObject*>(GetOrCreateScriptingWrapper(node));
        managed->get_transform()->SetParent(parent, false);
        images[0] = AddManagedComponent<QE::Image>(managed);
        images[0]->set_sprite(managedSprite);
        images[0]->set_type(QE::ImageType::Sliced);
        read = images[0];
        if (classIndex == 1)
            read = AddManagedComponent<QE::Mask>(managed);
        else if (classIndex == 2)
            read = AddManagedComponent<QE::LayoutElement>(managed);

        Quarn::GameObject* clip = CreateGameObjectWithComponents("Clip", "RectTransform", nullptr);
        auto* managedClip = static_cast<QE::GameObject*>(GetOrCreateScriptingWrapper(clip));
        managedClip->get_transform()->SetParent(managed->get_transform(), false);
        AddManagedComponent<QE::RectMask2D>(managedClip);
        Quarn::GameObject* leaf = CreateGameObjectWithComponents("Leaf", "RectTransform", "CanvasRenderer", nullptr);
        auto* managedLeaf = static_cast<QE::GameObject*>(GetOrCreateScriptingWrapper(leaf));
        managedLeaf->get_transform()->SetParent(managedClip->get_transform(), false);
        images[1] = AddManagedComponent<QE::Image>(managedLeaf);
        images[1]->set_sprite(managedSprite);
    }
    ~Scene()
    {
        DestroyObjectWithChecks(root, true);
        DestroyObjectWithChecks(sprite, true);
        QE::StencilMaterial::DestroyAll();
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
};
} // namespace

void Start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartGameFuzzRuntime();
    const ScriptingClassPtr classes[kClasses] = {QE::Image::ManagedClass(), QE::Mask::ManagedClass(),
                                                 QE::LayoutElement::ManagedClass()};
    for (int i = 0; i < kClasses; ++i)
        PrepareStoredFieldsScript(gScripts[i], classes[i]);
}

void Run(uint8_t selector, const uint8_t* bytes, size_t size)
{
    const int classIndex = ClassIndexOf(selector);
    Scene scene(classIndex);
    try
    {
        ReadStoredFields(gScripts[classIndex], ReadKindOf(selector), scene.read, bytes, size);
        scene.node->SetActive(true);
        for (int update = 0; update < kUpdates; ++update)
        {
            QE::LayoutRebuilder::MarkLayoutForRebuild(scene.images[update % 2]->get_rectTransform());
            scene.images[update % 2]->set_color(QE::Color{1, 1, 1, update == 2 ? 0.5f : 1.0f});
            QE::CanvasUpdateRegistry::get_instance()->PerformUpdate();
            scene.images[0]->IsRaycastLocationValid(QE::Vector2{float(update), 3}, nullptr);
        }
    }
    catch (const tollan::ManagedException&)
    {
        // A script's failure, as the player logs it.
    }
}

std::vector<uint8_t> SeedFields(uint8_t selector)
{
    const int classIndex = ClassIndexOf(selector);
    Scene scene(classIndex);
    std::vector<uint8_t> bytes;
    try
    {
        if (classIndex == 0)
        {
            QE::Image* image = scene.images[0];
            image->set_color(QE::Color{0.25f, 0.5f, 0.75f, 1});
            image->set_type(QE::ImageType::Filled);
            image->set_fillMethod(QE::FillMethod::Radial360);
            image->set_fillOrigin(2);
            image->set_fillAmount(0.5f);
            image->set_preserveAspect(true);
        }
        else if (classIndex == 1)
            static_cast<QE::Mask*>(static_cast<void*>(scene.read))->set_showMaskGraphic(false);
        else
        {
            auto* element = static_cast<QE::LayoutElement*>(static_cast<void*>(scene.read));
            element->set_minWidth(50);
            element->set_preferredWidth(200);
            element->set_flexibleHeight(1);
        }
        bytes = WriteStoredFields(gScripts[classIndex], ReadKindOf(selector), scene.read);
    }
    catch (const tollan::ManagedException&)
    {
        bytes.clear();
    }
    return bytes;
}
} // namespace UIFieldsFuzz

// The mesh check: a quad built and handed to a mesh filter through the engine API as a script does. The API
// has no mesh renderer class, so the renderer is added on the native side and found as a Renderer; it draws
// with a scene sprite's material. What a frame drew is read from the device's frame counters after each
// camera has rendered.
#include <cstdio>
#include <initializer_list>
#include <string>

#include "Classes/Tests/PlayerChecks/PlayerChecks.h"
#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Type.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Shaders/Assets/Shader.h"

namespace PlayerChecks
{
namespace meshcheck
{
/// The draw calls of frames 2 and 3 as the last camera of each left them.
int64_t gDraws[2] = {0, 0};
QuarnEngine::Renderer* gRenderer = nullptr;

void LogMeshCheck(const std::string& text)
{
    QuarnEngine::Debug::Log(tollan::NewString(text.c_str()));
}

tollan::Object* TypeOf(tollan::Class* klass)
{
    return tollan::GetTypeObject(tollan::GetClassType(klass));
}

template <class T> tollan::ArrayRef<T> ArrayOf(tollan::Class* klass, std::initializer_list<T> values)
{
    tollan::Array* array = tollan::NewArray(klass, int64_t(values.size()));
    T* elements = static_cast<T*>(tollan::GetArrayData(array));
    for (const T& value : values)
        *elements++ = value;
    return tollan::ArrayRef<T>(array);
}
} // namespace meshcheck

void MeshCheck::Start()
{
    using namespace QuarnEngine;
    using namespace meshcheck;
    // The main camera, else the first camera (a scene need not tag one).
    Camera* camera = Camera::get_main().Get();
    if (camera == nullptr && Camera::get_allCamerasCount() > 0)
    {
        tollan::Array* cameras = tollan::NewArray(Camera::ManagedClass(), Camera::get_allCamerasCount());
        Camera::GetAllCameras(tollan::ArrayRef<::QuarnEngine::Camera *>(cameras));
        camera = static_cast<Camera**>(tollan::GetArrayData(cameras))[0];
    }
    if (camera == nullptr)
    {
        LogMeshCheck("mesh check: no main camera");
        return;
    }
    const Vector3 eye = camera->get_transform()->get_position();
    get_transform()->set_position(Vector3{eye.x, eye.y, 0.0f});
    LogMeshCheck("mesh check: the quad stands before " + tollan::StringToUTF8(camera->get_name()));

    auto* quad = static_cast<Mesh*>(tollan::NewObject(Mesh::ManagedClass()));
    quad->ConstructEmpty();
    quad->set_vertices(ArrayOf<Vector3>(Vector3::ManagedClass(), {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f},
                                                                  {-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}}));
    quad->set_uv(ArrayOf<Vector2>(Vector2::ManagedClass(), {{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    quad->set_triangles(ArrayOf<int32_t>(tollan::GetCoreClasses().int32, {0, 2, 1, 2, 3, 1}));
    quad->RecalculateBounds();

    GameObject* go = get_gameObject().Get();
    auto* filter = static_cast<MeshFilter*>(go->AddComponent(TypeOf(MeshFilter::ManagedClass())).Get());
    filter->set_sharedMesh(quad);
    std::string error;
    AddComponentByName(static_cast<Quarn::GameObject*>(GetCachedPtrFromScriptingWrapper(go)), "MeshRenderer", &error);
    gRenderer = static_cast<QuarnEngine::Renderer*>(go->GetComponent(TypeOf(QuarnEngine::Renderer::ManagedClass())).Get());
    if (gRenderer == nullptr)
    {
        LogMeshCheck("mesh check: no mesh renderer with a material " + error);
        return;
    }
    // Nor can it find a shader: the quad takes the material a sprite of the scene draws with.
    dynamic_array<::Object*> sprites(kMemTempAlloc);
    ::Object::FindObjectsOfClass(::SpriteRenderer::kClassID, sprites, true);
    Material* spriteMaterial =
        sprites.empty() ? nullptr : static_cast<QuarnEngine::Renderer*>(GetOrCreateScriptingWrapper(sprites[0]))->get_sharedMaterial().Get();
    if (spriteMaterial == nullptr)
    {
        LogMeshCheck("mesh check: no sprite material");
        return;
    }
    gRenderer->set_sharedMaterial(spriteMaterial);
    Mesh* shared = filter->get_sharedMesh().Get();
    char line[160];
    std::snprintf(line, sizeof(line), "mesh check: the filter's mesh is the quad: %s, %d vertices, %d indices",
                  shared == quad ? "yes" : "no", int(tollan::GetArrayLength(shared->get_vertices().Get())),
                  int(tollan::GetArrayLength(shared->GetIndices(0).Get())));
    LogMeshCheck(line);
}

void MeshCheck::OnRenderObject()
{
    using namespace meshcheck;
    const int32_t frame = QuarnEngine::Time::get_frameCount();
    if (frame != 2 && frame != 3)
        return;
    const GfxFrameCounters& counters = GetGfxDevice().GetFrameStats().Counters();
    gDraws[frame - 2] = int64_t(counters.draws.calls) + counters.staticBatches.calls + counters.dynamicBatches.calls;
}

void MeshCheck::Update()
{
    using namespace meshcheck;
    const int32_t frame = QuarnEngine::Time::get_frameCount();
    if (frame == 3 && gRenderer != nullptr)
        gRenderer->set_enabled(false);
    if (frame != 4)
        return;
    char line[160];
    std::snprintf(line, sizeof(line), "mesh check: draw calls with the quad, past those without: %lld",
                  static_cast<long long>(gDraws[0] - gDraws[1]));
    LogMeshCheck(line);
}
} // namespace PlayerChecks

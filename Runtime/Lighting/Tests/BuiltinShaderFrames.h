// What the GL tests of the lighting's own draws share: the device, one built-in shader stored the way the data
// builder stores it and known to the script mapper by its name, and a 64-pixel square camera at the origin
// looking along +z whose frames are rendered, counted and read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/Lighting/Cameras/CameraPasses.h"
#include "Runtime/Lighting/LightingModule.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/BuiltinShaders/BuiltinShaderFiles.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Textures/Image/ImageReference.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/TestSupport/StoredShaderFromText.h"

namespace lightingframes
{
inline constexpr int kFrameSize = 64;

template <class T> T* NewObject()
{
    auto* object = dynamic_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_NE(object, nullptr);
    return object;
}

/// A camera at the origin looking along +z: 60 degrees, near 0.3, far 100, into a square target of 64 pixels
/// (which gives the viewport its size and needs no device texture until drawn to). `components` follow the
/// transform and the camera.
inline Camera* MakeCamera(Quarn::GameObject*& go, const char* extraComponent)
{
    go = CreateGameObjectWithComponents("Camera", "Transform", "Camera", extraComponent, nullptr);
    auto* camera = go != nullptr ? dynamic_cast<Camera*>(&go->GetComponentAtIndex(1)) : nullptr;
    auto* target = NewObject<RenderTexture>();
    if (camera == nullptr || target == nullptr)
        return nullptr;
    camera->SetFov(60.0f);
    camera->SetNear(0.3f);
    camera->SetFar(100.0f);
    target->SetWidth(kFrameSize);
    target->SetHeight(kFrameSize);
    camera->SetTargetTexture(target);
    return camera;
}

inline std::string ReadBuiltinShader(const char* file)
{
    const char* root = std::getenv("QUARN_SOURCE_DIR");
    std::ifstream in(std::string(root != nullptr ? root : ".") + "/" + kBuiltinShaderFolder + "/" + file,
                     std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// A solid texture of 4 by 4 texels.
inline Texture2D* SolidTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    auto* texture = NewObject<Texture2D>();
    if (texture == nullptr || !texture->Reinitialize(4, 4, kTexFormatRGBA32, 0, 1, 1, 0))
        return nullptr;
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    ImageView level;
    if (!texture->GetWritableImageView(level, 0, 0))
        return nullptr;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            uint8_t* p = level.GetRowPtr(y) + x * 4;
            p[0] = r, p[1] = g, p[2] = b, p[3] = a;
        }
    texture->UploadToDevice(false);
    return texture;
}

/// The device, the shader and the camera (with `extraComponent` on its game object, or none), lighting started.
class BuiltinShaderFrames : public ObjectTests::ObjectFixture
{
protected:
    void Start(const char* file, const char* name, const char* extraComponent)
    {
        ASSERT_TRUE(GLTestContextReady()) << GLTestContextError();
        ObjectTests::ObjectFixture::SetUp();
        InitPropertyNameRegistry();
        m_Device = StartTestDeviceGLES();
        ASSERT_NE(m_Device, nullptr);
        Camera::InitializeClass();
        m_Shader = StoredShaderFromText(ReadBuiltinShader(file));
        ASSERT_TRUE(m_Shader != nullptr && m_Shader->IsSupported());
        m_Mapper = NewObject<ScriptMapper>();
        ASSERT_NE(m_Mapper, nullptr);
        m_Mapper->GetShaders().m_ObjectToName.emplace(PPtr<Shader>(m_Shader), LabelledString(name));
        m_Mapper->GetShaders().RebuildNameIndex();
        m_PreviousMapper = GetManagerPtrBySlot(kScriptMapperSlot);
        SetManagerInSlot(kScriptMapperSlot, m_Mapper);
        StartLighting();
        m_Started = true;
        m_Camera = MakeCamera(m_CameraObject, extraComponent);
        ASSERT_NE(m_Camera, nullptr);
        m_Target = m_Camera->GetTargetTexture();
        ASSERT_TRUE(m_Target->Create());
        m_Camera->SetClearFlags(2);
        m_Camera->SetBackgroundColor(ColorRGBA{0, 0, 0, 1});
        m_Camera->RegisterWithManager();
    }
    void TearDown() override
    {
        if (m_Started)
            StopLighting();
        if (m_Target != nullptr)
            m_Target->Release();
        RenderTexture::SetActive(nullptr, 0, -1, 0);
        SetManagerInSlot(kScriptMapperSlot, m_PreviousMapper);
        ObjectTests::ObjectFixture::TearDown();
        StopTestDeviceGLES();
    }

    /// Renders the cameras; the frame, with the draw calls and vertices counted while doing so.
    std::vector<uint8_t> Render(int& draws, int* vertices = nullptr)
    {
        if (!m_Device->IsInsideFrame())
            m_Device->BeginFrame();
        RenderTexture::SetActive(m_Target, 0, -1, 0);
        m_Device->ResetFrameStats();
        RenderOffscreenCameras();
        draws = m_Device->GetFrameStats().Counters().draws.calls;
        if (vertices != nullptr)
            *vertices = m_Device->GetFrameStats().Counters().draws.vertices;
        std::vector<uint8_t> frame(size_t(kFrameSize * kFrameSize * 4), 0);
        ImageReference image(kFrameSize, kFrameSize, kFrameSize * 4, kImageRGBA32, frame.data());
        EXPECT_TRUE(m_Device->ReadbackImage(image, 0, 0, kFrameSize, kFrameSize, 0, 0));
        return frame;
    }

    static std::vector<int> Pixel(const std::vector<uint8_t>& frame, int x, int y)
    {
        const size_t at = (size_t(y) * kFrameSize + size_t(x)) * 4;
        return {frame[at], frame[at + 1], frame[at + 2]};
    }

    GfxDeviceGLES* m_Device = nullptr;
    Shader* m_Shader = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    Object* m_PreviousMapper = nullptr;
    RenderTexture* m_Target = nullptr;
    Quarn::GameObject* m_CameraObject = nullptr;
    Camera* m_Camera = nullptr;
    bool m_Started = false;
};
} // namespace lightingframes

// The UI event settings fuzz input: a fresh event system, standalone module, 2D raycaster, touch module and
// event trigger per input, their stored fields read from the input as the player reads a scene's, then woken
// and run for 20 frames over a 2D target. Managed exceptions are the scripts' logged failures; a crash, a hang, an unbounded loop or
// undefined behaviour is a fault.
#include "fuzz/UIEventSettingsFuzzInput.h"

#include <cmath>
#include <limits>

#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Physics2D/Core/Settings/Physics2DSettings.h"
#include "Runtime/Physics2D/Core/World/Physics2DManager.h"
#include "Runtime/Physics2D/Core/World/Physics2DState.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Input/KeyNames.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Fields/TransferScriptFields.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryWriter.h"
#include "Runtime/ShellGlue/Services/InputSources.h"
#include "Runtime/Textures/RenderTexture.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "fuzz/GameFuzzRuntime.h"

// The event system makes no keyboard or notification call; the real attached-body call answers.
void EngineApiTests::RegisterKeyboardStandIns() {}
void EngineApiTests::RegisterNotificationStandIns() {}
void EngineApiTests::RegisterPhysics2DStandIns() {}

namespace UIEventSettingsFuzz
{
namespace
{
namespace QE = QuarnEngine;

constexpr int kFrames = 20;
constexpr uint64_t kBlockSize = 256;
constexpr int kTouchPhaseBegan = 0;
constexpr int kTouchPhaseMoved = 1;

struct World
{
    TimeManager* time = nullptr;
    InputManager* input = nullptr;
    RenderTexture* target = nullptr;
    double now = 0.0;
};

World gWorld;

/// The five components of one input, on one object with the camera the raycaster casts from.
struct Components
{
    Quarn::GameObject* owner = nullptr;
    MonoBehaviour* behaviours[5] = {};
};

template <class T>
T* Produce()
{
    auto* object = static_cast<T*>(::Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    object->Reset();
    return object;
}

MonoBehaviour* AddScript(Quarn::GameObject* go, ScriptingClassPtr klass)
{
    return static_cast<MonoBehaviour*>(AddComponent(go, MonoBehaviour::kClassID, klass, nullptr));
}

/// The components added to an inactive object, not yet awake, beside an orthographic camera.
Components AddComponents()
{
    Components made;
    made.owner = CreateGameObjectWithHideFlags("EventSystem", false, 0, "Transform", "Camera", nullptr);
    static_cast<Quarn::Transform*>(made.owner->FindTransform())->SetPosition(Vector3f{0.0f, 0.0f, -10.0f});
    auto* camera = static_cast<Camera*>(&made.owner->GetComponentAtIndex(1));
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5.0f);
    camera->SetTargetTexture(gWorld.target);
    made.behaviours[0] = AddScript(made.owner, QE::EventSystem::ManagedClass());
    made.behaviours[1] = AddScript(made.owner, QE::StandaloneInputModule::ManagedClass());
    made.behaviours[2] = AddScript(made.owner, QE::Physics2DRaycaster::ManagedClass());
    made.behaviours[3] = AddScript(made.owner, QE::TouchInputModule::ManagedClass());
    made.behaviours[4] = AddScript(made.owner, QE::EventTrigger::ManagedClass());
    return made;
}

void Remove(Components& made)
{
    QE::EventSystem::set_activeSystem(nullptr);
    PublishTouches(nullptr, 0);
    DestroyObjectWithChecks(made.owner, true);
    made.owner = nullptr;
}

/// One frame of the selector's input at frame `frame`.
void RunFrame(uint8_t selector, int frame, QE::EventSystem* system)
{
    static const int32_t keys[3] = {KeyNameToKeyCode("right"), KeyNameToKeyCode("return"), 0};
    const int held = selector & 3;
    if (held == 1 || held == 2)
        gWorld.input->SetKeyState(keys[held - 1], frame % 5 != 4);
    if (held == 3)
        gWorld.input->SetJoystickPosition(0, 0, frame % 2 == 0 ? 1.0f : -1.0f);
    if (selector & 4)
    {
        TouchRecord touch{};
        touch.position[0] = 10.0f + 3.0f * float(frame);
        touch.position[1] = 50.0f;
        touch.phase = frame == 0 ? kTouchPhaseBegan : kTouchPhaseMoved;
        touch.tapCount = 1;
        PublishTouches(&touch, 1);
    }
    gWorld.now += 1.0 / 60.0;
    gWorld.time->SetRealtimeThisFrame(gWorld.now);
    gWorld.input->ProcessInput();
    system->Update();
    gWorld.input->InputEndFrame();
}
} // namespace

void Start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartGameFuzzRuntime();
    InstallScriptFieldTransfers();
    gWorld.time = Produce<TimeManager>();
    SetManagerInSlot(kTimeManagerSlot, gWorld.time);
    gWorld.input = Produce<InputManager>();
    gWorld.input->AwakeAfterLoad(0);
    SetManagerInSlot(kInputManagerSlot, gWorld.input);
    SetManagerInSlot(kPhysics2DSettingsSlot, Produce<Physics2DSettings>());
    auto* physics = QUARN_NEW(Physics2DManager, kMemPhysics2D)();
    SetIPhysics2D(physics);
    GetPhysics2DState()->manager = physics;
    Camera::InitializeClass();
    GetGraphicsCaps().maxRenderTextureSize = 4096;

    // A 2D target under the touch's path, and the cameras' target.
    Quarn::GameObject* target = CreateGameObjectWithComponents("Target", "Transform", nullptr);
    AddComponent(target, BoxCollider2D::kClassID, nullptr, nullptr);
    gWorld.target = Produce<RenderTexture>();
    gWorld.target->SetWidth(100);
    gWorld.target->SetHeight(100);
}

int SettingsCount()
{
    return 5;
}

std::vector<uint8_t> WriteSettings(int settings)
{
    Components made = AddComponents();
    auto* system = static_cast<QE::EventSystem*>(static_cast<void*>(made.behaviours[0]->GetInstance()));
    auto* module = static_cast<QE::StandaloneInputModule*>(static_cast<void*>(made.behaviours[1]->GetInstance()));
    auto* raycaster = static_cast<QE::Physics2DRaycaster*>(static_cast<void*>(made.behaviours[2]->GetInstance()));
    auto* touch = static_cast<QE::TouchInputModule*>(static_cast<void*>(made.behaviours[3]->GetInstance()));
    auto* trigger = static_cast<QE::EventTrigger*>(static_cast<void*>(made.behaviours[4]->GetInstance()));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    switch (settings)
    {
    case 1: // What the input settings lack, rates of none and of NaN, a negative threshold.
        module->set_horizontalAxisName(tollan::NewString("Nope"));
        module->set_verticalAxisName(tollan::NewString(""));
        module->set_movesPerSecond(0.0f);
        module->set_repeatDelaySeconds(nan);
        system->set_dragThresholdPixels(-5);
        raycaster->set_castMask(0);
        break;
    case 2: // A negative rate, a huge threshold, the selection on the module's own object, activation forced.
        module->set_movesPerSecond(-3.0f);
        module->set_repeatDelaySeconds(-1.0f);
        module->set_forceModuleActive(true);
        system->set_dragThresholdPixels(std::numeric_limits<int32_t>::max());
        system->set_initialSelection(static_cast<QE::GameObject*>(GetOrCreateScriptingWrapper(made.owner)));
        break;
    case 3: // Infinite and NaN rates, the submit and cancel buttons on names the settings lack.
        module->set_movesPerSecond(std::numeric_limits<float>::infinity());
        module->set_repeatDelaySeconds(std::numeric_limits<float>::infinity());
        module->set_submitButtonName(tollan::NewString("Submit2"));
        module->set_cancelButtonName(tollan::NewString("\xff\xfe"));
        system->set_navigationEnabled(false);
        raycaster->set_castMask(-1);
        break;
    case 4: // The touch module forced active; trigger entries of kinds outside the table, without a response,
            // an empty slot, and a click entry.
        touch->set_forceModuleActive(true);
        for (int32_t kind : {-1, 17, 1 << 30, 4})
        {
            tollan::Ref<QE::EventTriggerEntry> entry = QE::New<QE::EventTriggerEntry>();
            entry->eventKind = QE::TriggerEventKind(kind);
            if (kind == 17)
                entry->response = nullptr;
            trigger->get_triggers()->Add(entry.Get());
        }
        trigger->get_triggers()->Add(nullptr);
        break;
    default:
        break;
    }
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    for (MonoBehaviour* behaviour : made.behaviours)
        TransferScriptFields(writer, behaviour->GetInstance(), behaviour->GetClass(), behaviour->GetScriptCache());
    writer.FinishWriting();
    std::vector<uint8_t> bytes(size_t(sink.GetSize()));
    MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(bytes.size()), BlockMemoryCacheWriter::kBlockSize);
    source.ReadRange(bytes.data(), 0, bytes.size());
    Remove(made);
    return bytes;
}

void Run(uint8_t selector, const uint8_t* data, size_t size)
{
    Components made = AddComponents();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    // Strings and arrays are sized by counts that the reads check against these bytes.
    dynamic_array<uint8_t*> blocks(kMemTempAlloc);
    for (size_t offset = 0; offset < bytes.size(); offset += kBlockSize)
        blocks.push_back(bytes.data() + offset);
    MemoryCacherReadBlocks source(blocks.data(), int32_t(bytes.size()), kBlockSize);
    StreamBinaryReader reader(0, kMemTempAlloc);
    reader.InitRead(source, 0, bytes.size());
    for (MonoBehaviour* behaviour : made.behaviours)
        TransferScriptFields(reader, behaviour->GetInstance(), behaviour->GetClass(), behaviour->GetScriptCache());
    reader.End();
    try
    {
        made.owner->Activate();
        auto* system = static_cast<QE::EventSystem*>(static_cast<void*>(made.behaviours[0]->GetInstance()));
        for (int frame = 0; frame < kFrames; ++frame)
            RunFrame(selector, frame, system);
    }
    catch (const tollan::ManagedException&)
    {
        // A script's failure, as the player logs it.
    }
    gWorld.input->SetKeyState(KeyNameToKeyCode("right"), false);
    gWorld.input->SetKeyState(KeyNameToKeyCode("return"), false);
    gWorld.input->SetJoystickPosition(0, 0, 0.0f);
    Remove(made);
}
} // namespace UIEventSettingsFuzz

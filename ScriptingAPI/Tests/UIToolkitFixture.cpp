// The UI toolkit tests' scene: clock, delayed calls, components of the engine image's classes and the log.
#include "ScriptingAPI/Tests/UIToolkitFixture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Classes/Drivers/Tests/ObjectModel/DelayedCallTestSupport.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/ScriptingExceptionLog.h"
#include "Platform/Tollan/Collector.h"
#include "Platform/Tollan/Type.h"

namespace EngineApiTests
{
namespace
{
std::vector<UILogged> gUILogged;

void CaptureLine(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t mode, int32_t)
{
    // The allocator's report of the sanitizer's wide heap is not the UI's, and it can come from inside the
    // push below (its growth allocates): recording it there would write into the vector being moved.
    if (message != nullptr && std::strstr(message, "Using memoryadresses") != nullptr)
        return;
    gUILogged.push_back({message != nullptr ? message : "", mode});
}

void CaptureException(const char* message, const char*, const char*, int32_t, const char*, int32_t, int32_t mode,
                      int32_t, int64_t, int64_t)
{
    gUILogged.push_back({message != nullptr ? message : "", mode});
}

std::vector<std::string> LinesWith(int32_t bits)
{
    std::vector<std::string> lines;
    for (const UILogged& line : gUILogged)
        if ((line.mode & bits) != 0 && line.mode != kScriptingExceptionLogMode)
            lines.push_back(line.message);
    return lines;
}
} // namespace

void UIToolkitFixture::SetUp()
{
    ObjectApiFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(ObjectTests::InstallDelayedCallManagers(m_Time, m_Delayed));
    gUILogged.clear();
    SetLogPreprocessHook(&CaptureLine);
    SetScriptingLogDispatch(&CaptureException);
}

void UIToolkitFixture::TearDown()
{
    // A coroutine still running (a fade a test left going) is owned by its managed handle as well as by its
    // queued step: the record goes once both let go. The player's runtime shutdown finalizes what no one
    // reaches before the objects go; the tests' scene does the same, or the record would outlive the test.
    for (int pass = 0; pass < 2; ++pass)
    {
        tollan::CollectGarbage();
        tollan::RunPendingFinalizers();
    }
    SetLogPreprocessHook(nullptr);
    SetScriptingLogDispatch(nullptr);
    ObjectApiFixture::TearDown();
}

tollan::Object* UIToolkitFixture::AddComponentOfClass(const char* name, tollan::Class* klass)
{
    Quarn::GameObject* go = CreateGameObjectWithComponents(name, "Transform", nullptr);
    std::string error;
    auto* behaviour = dynamic_cast<::MonoBehaviour*>(AddComponent(go, ::MonoBehaviour::kClassID, klass, &error));
    EXPECT_NE(behaviour, nullptr) << error;
    return behaviour != nullptr ? behaviour->GetInstance() : nullptr;
}

QuarnEngine::RectTransform* UIToolkitFixture::AddRect(const char* name, QuarnEngine::Transform* parent)
{
    Quarn::GameObject* go = CreateGameObjectWithComponents(name, "RectTransform", nullptr);
    auto* managed = static_cast<QuarnEngine::GameObject*>(static_cast<void*>(GetOrCreateScriptingWrapper(go)));
    auto* rect = QuarnEngine::As<QuarnEngine::RectTransform>(managed->get_transform().Get()).Get();
    EXPECT_NE(rect, nullptr) << name;
    if (rect != nullptr && parent != nullptr)
        rect->SetParent(parent, false);
    return rect;
}

tollan::Object* UIToolkitFixture::AddComponentTo(QuarnEngine::Component* on, tollan::Class* klass)
{
    return on->get_gameObject()->AddComponent(tollan::GetTypeObject(tollan::GetClassType(klass))).Get();
}

void UIToolkitFixture::RunFrame()
{
    ++m_Frame;
    m_Time->SetFrameCount(m_Frame);
    m_Time->SetFrameTime(0.02 * m_Frame);
    m_Delayed->Update(kDelayedCallUpdate);
}

std::vector<std::string> UIToolkitFixture::Errors() const
{
    return LinesWith(kLogModeScriptingError);
}

std::vector<std::string> UIToolkitFixture::Warnings() const
{
    return LinesWith(kLogModeScriptingWarning);
}

std::vector<std::string> UIToolkitFixture::Exceptions() const
{
    std::vector<std::string> lines;
    for (const UILogged& line : gUILogged)
        if (line.mode == kScriptingExceptionLogMode)
            lines.push_back(line.message);
    return lines;
}

void UIToolkitFixture::ClearLog()
{
    gUILogged.clear();
}
} // namespace EngineApiTests

#include "ScriptingAPI/Tests/ObjectApiFixture.h"

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Image.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/CoreScriptingClasses.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/ScriptingClassSource.h"
#include "Runtime/Scripting/Core/ScriptingThreads.h"

namespace EngineApiTests
{
namespace
{
ScriptingClassPtr FindApiClass(const char* nameSpace, const char* name)
{
    if (ScriptingClassPtr klass = tollan::FindClass(tollan::GetCoreImage(), nameSpace, name))
        return klass;
    return tollan::FindClass(QuarnEngine::GetQuarnEngineClasses().image, nameSpace, name);
}

ScriptingClassPtr ApiClassForClassID(ClassIDType classID)
{
    const QuarnEngine::QuarnEngineClasses& api = QuarnEngine::GetQuarnEngineClasses();
    for (ClassIDType id = classID; id > 0; id = ::Object::GetSuperClassID(id))
    {
        ScriptingClassPtr klass = tollan::FindClass(api.image, "QuarnEngine", ::Object::ClassIDToClassName(id));
        if (klass != nullptr && (klass == api.Object || tollan::IsClassSubclassOf(klass, api.Object)))
            return klass;
    }
    return nullptr;
}

ScriptingImagePtr ApiAssemblyImage(int32_t index)
{
    return index == 0 ? QuarnEngine::GetQuarnEngineClasses().image : nullptr;
}

const ScriptingClassSource kApiSource{&FindApiClass, &ApiClassForClassID, &ApiAssemblyImage};
} // namespace

void ObjectApiFixture::SetUp()
{
    ObjectFixture::SetUp();
    StartEngineApi();
    // A thread attached before the test (by the program, or a test that keeps its domain) stays attached.
    m_AttachedThread = GetCurrentScriptingThread() == nullptr;
    if (ScriptingDomainPtr domain = GetScriptingDomain(); domain != nullptr && m_AttachedThread)
        AttachScriptingThread(domain);
    m_PreviousClassSource = GetScriptingClassSource();
    SetScriptingClassSource(&kApiSource);
    GetCommonScriptingClasses();
    // The active game-object lists and the message table, then the script manager over the image (it maps the
    // native classes to managed ones for the component queries) and the tags.
    ::Object::CallClassInitializeCallbacks();
    CreateMessageHandlerTable();
    FinishMessageHandlerRegistration();
    m_Manager = static_cast<MonoManager*>(
        ::Object::Produce(MonoManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(m_Manager, nullptr);
    m_Manager->GetAssemblyNames().emplace_back("QuarnEngine.dll");
    m_Manager->LoadAssemblies();
    LookUpCoreScriptingClasses(m_Manager->GetCoreScriptingClasses());
    m_Manager->MapNativeClassesToScriptingClasses();
    m_Tags = static_cast<TagManager*>(::Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(m_Tags, nullptr);
    m_Tags->Reset();
    SetManagerInSlot(kTagManagerSlot, m_Tags);
}

void ObjectApiFixture::TearDown()
{
    SetManagerInSlot(kTagManagerSlot, nullptr);
    if (m_Tags != nullptr)
        ::Object::DeleteObject(m_Tags);
    if (m_Manager != nullptr)
        ::Object::DeleteObject(m_Manager);
    ReleaseCommonScriptingClasses();
    SetScriptingClassSource(m_PreviousClassSource);
    if (m_AttachedThread)
        DetachScriptingThread(GetCurrentScriptingThread());
    ObjectFixture::TearDown();
}
} // namespace EngineApiTests

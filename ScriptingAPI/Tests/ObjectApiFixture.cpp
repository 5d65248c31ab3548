#include "ScriptingAPI/Tests/ObjectApiFixture.h"

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Image.h"
#include "Runtime/Scripting/ScriptingClassSource.h"
#include "Runtime/Scripting/ScriptingThreads.h"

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
    if (ScriptingDomainPtr domain = GetScriptingDomain())
        AttachScriptingThread(domain);
    SetScriptingClassSource(&kApiSource);
}

void ObjectApiFixture::TearDown()
{
    SetScriptingClassSource(nullptr);
    DetachScriptingThread(GetCurrentScriptingThread());
    ObjectFixture::TearDown();
}
} // namespace EngineApiTests

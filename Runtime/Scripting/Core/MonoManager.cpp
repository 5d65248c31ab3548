// MonoManager: the awake sequence, the assemblies and the class lookup over them, the class source the
// bridge asks, the transfer and class registration.
#include "Runtime/Scripting/Core/MonoManager.h"

#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Scripting/Core/MonoScript.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingClassSource.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"
#include "Runtime/Scripting/Core/ScriptingLogCallback.h"
#include "Runtime/Scripting/Core/ScriptingRuntime.h"
#include "Runtime/Scripting/Core/ScriptingStackTrace.h"
#include "Runtime/Scripting/Core/ScriptingThreads.h"

namespace
{
// Like the two functions below, asks for the manager on every call instead of storing it, so a
// replaced manager is picked up at once and a missing one gives null.
ScriptingClassPtr SourceFindClass(const char* nameSpace, const char* name)
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->FindClass(nameSpace, name) : nullptr;
}

ScriptingClassPtr SourceClassForClassID(ClassIDType classID)
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->ClassForClassID(classID) : nullptr;
}

ScriptingImagePtr SourceAssemblyImage(int32_t index)
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->GetAssemblyImage(index) : nullptr;
}

/// The bridge's view of the manager in slot 5, whichever manager is there.
const ScriptingClassSource kManagerClassSource = {&SourceFindClass, &SourceClassForClassID, &SourceAssemblyImage};
} // namespace

MonoManager::MonoManager(MemoryLabel label, ObjectCreationMode mode)
    : ScriptingManager(label, mode), m_AssemblyImages(kMemScriptManager)
{
}

void MonoManager::ReleaseScriptClassUsers()
{
    GetEngineEventCallbacks().list1.Invoke();
}

MonoManager::~MonoManager()
{
    // Another manager may have taken the slot meanwhile; its hook and source stay.
    const MonoManager* current = GetMonoManagerPtr();
    // An empty slot counts as this manager's own, so the hook and callback are still removed when
    // the slot was cleared before the destructor ran.
    if (current == nullptr || current == this)
    {
        // Runs first, while the class source is still installed and m_AssemblyImages still exists;
        // members are destroyed only after this body.
        ReleaseScriptClassUsers();
        SetLogPreprocessHook(nullptr);
        RemoveScriptingLogCallback();
        // A source installed by other code is left in place.
        if (GetScriptingClassSource() == &kManagerClassSource)
            SetScriptingClassSource(nullptr);
    }
}

void MonoManager::AwakeAfterLoad(int32_t mode)
{
    GlobalGameManager::AwakeAfterLoad(mode);
    // Must precede the class steps below: it fills the image list that FindClass searches and
    // installs the source that leads there.
    LoadAssemblies();
    LookUpCoreScriptingClasses(m_CoreClasses);
    MapNativeClassesToScriptingClasses();
    SetLogPreprocessHook(&LogStackTraceHook);
    InstallScriptingLogCallback();
}

void MonoManager::LoadAssemblies()
{
    // The classes of the previous load go away.
    if (!m_AssemblyImages.empty())
        ReleaseScriptClassUsers();
    m_AssemblyImages.clear();
    // The new slots hold no defined value until the loop below writes each one. On failure the
    // function returns before it sets the source or registers the catcher.
    if (!m_AssemblyImages.resize_uninitialized(m_AssemblyNames.size()))
        return;
    ScriptingDomainPtr domain = GetScriptingDomain();
    // Name and image share an index. If the second of three names fails to open, slot 1 is null
    // and the third image still sits at index 2.
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
        m_AssemblyImages[i] = OpenScriptingAssemblyImage(domain, m_AssemblyNames[i].c_str());

    // The bridge finds classes through this manager from now on.
    SetScriptingClassSource(&kManagerClassSource);

    ScriptingInvocation catcher("QuarnEngine.dll", "QuarnEngine", "UnhandledExceptionHandler", "RegisterUECatcher");
    // A missing handler method is skipped, and the load still counts as done.
    if (catcher.method != nullptr)
        catcher.InvokeQuiet();
}

ScriptingClassPtr MonoManager::FindClass(const char* nameSpace, const char* name) const
{
    // The core library wins over a loaded assembly with a class of the same full name. Among the
    // assemblies, the order of m_AssemblyNames decides.
    if (ScriptingClassPtr klass = FindScriptingClassInImage(GetCoreLibraryImage(), nameSpace, name))
        return klass;
    for (ScriptingImagePtr image : m_AssemblyImages)
    {
        if (image == nullptr)
            continue;
        if (ScriptingClassPtr klass = FindScriptingClassInImage(image, nameSpace, name))
            return klass;
    }
    return nullptr;
}

int32_t MonoManager::GetAssemblyIndex(ScriptingImagePtr image) const
{
    // Needed because failed assemblies leave null slots: without this test a null image would
    // match the first of them and return its index.
    if (image == nullptr)
        return -1;
    for (size_t i = 0; i < m_AssemblyImages.size(); ++i)
        if (m_AssemblyImages[i] == image)
            return int32_t(i);
    return -1;
}

ScriptingImagePtr MonoManager::GetAssemblyImage(int32_t index) const
{
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    // With three images, 0 to 2 are valid; 3, or the -1 that GetAssemblyIndex returns for an
    // absent image, gives null.
    if (index < 0 || size_t(index) >= m_AssemblyImages.size())
        return nullptr;
    return m_AssemblyImages[size_t(index)];
}

// The images are not transferred; LoadAssemblies rebuilds them from the names when the manager
// wakes. Reading and writing share this body, so the order of the calls is the stored field order.
template <class TransferFunction> void MonoManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.SetVersion(kTransferVersion);
    transfer.Transfer(m_Scripts, "m_Scripts");
    // The assembly names hold no references.
    if constexpr (!TransferFunction::kIsRemapping)
        transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
}

QUARN_DEFINE_OBJECT_TRANSFERS(MonoManager)

MonoManager& GetMonoManager()
{
    return *GetMonoManagerPtr();
}

MonoManager* GetMonoManagerPtr()
{
    // The cast is unchecked, so it relies on the slot holding no other kind of ScriptingManager. A
    // null slot stays null.
    return static_cast<MonoManager*>(GetScriptingManagerPtr());
}

QUARN_REGISTER_CLASS(MonoManager, MonoManager, nullptr, nullptr, nullptr)

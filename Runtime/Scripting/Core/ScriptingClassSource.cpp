// The installed class source and the guarded calls into it.
#include "Runtime/Scripting/Core/ScriptingClassSource.h"

#include <atomic>

namespace
{
// Holds only the pointer, so the caller keeps ownership of the record.
std::atomic<const ScriptingClassSource*> gSource{nullptr};
} // namespace

void SetScriptingClassSource(const ScriptingClassSource* source)
{
    // Release pairs with the acquire load in GetScriptingClassSource: a thread that sees the new
    // pointer also sees the entries written before it was installed.
    gSource.store(source, std::memory_order_release);
}

const ScriptingClassSource* GetScriptingClassSource()
{
    return gSource.load(std::memory_order_acquire);
}

ScriptingClassPtr FindClassFromScriptingSource(const char* nameSpace, const char* name)
{
    // Loaded once into a local, so the null checks and the call use the same record even if
    // another thread swaps the source in between.
    const ScriptingClassSource* source = GetScriptingClassSource();
    if (source == nullptr || source->findClass == nullptr || name == nullptr)
        return nullptr;
    // A null namespace is passed on as "", the global namespace, while a null name has already
    // been answered with null.
    return source->findClass(nameSpace != nullptr ? nameSpace : "", name);
}

ScriptingClassPtr ScriptingClassForClassID(ClassIDType classID)
{
    const ScriptingClassSource* source = GetScriptingClassSource();
    if (source == nullptr || source->classForClassID == nullptr)
        return nullptr;
    return source->classForClassID(classID);
}

ScriptingImagePtr GetScriptingAssemblyImage(int32_t index)
{
    const ScriptingClassSource* source = GetScriptingClassSource();
    if (source == nullptr || source->assemblyImage == nullptr)
        return nullptr;
    return source->assemblyImage(index);
}

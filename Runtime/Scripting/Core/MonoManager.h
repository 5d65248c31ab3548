// MonoManager: the scripting manager read from the global managers file. It names the assemblies to load;
// when it wakes it opens them, hooks managed unhandled exceptions, resolves the core classes, maps native
// classes to managed ones and installs the managed stack-trace log hook.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Scripting/Core/ScriptingManager.h"

class MonoManager : public ScriptingManager
{
    // Registered with GlobalGameManager as its base: ScriptingManager is no class of its own.
    QUARN_DECLARE_CLASS(MonoManager, GlobalGameManager)

public:
    static constexpr int32_t kTransferVersion = 2;
    using AssemblyNameList = std::vector<LabelledString, stl_allocator<LabelledString, kMemScriptManager>>;

    MonoManager(MemoryLabel label, ObjectCreationMode mode);
    /// Lets the users of script classes go, then removes the log hook and the class source it installed.
    ~MonoManager() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    QUARN_DECLARE_OBJECT_TRANSFERS

    /// Loads the assemblies, resolves the core classes, builds the class maps and installs the log hook.
    void AwakeAfterLoad(int32_t mode) override;

    /// After an earlier load lets the users of its script classes go; then opens every named assembly (an
    /// empty or unknown name leaves a null image at its index), makes the
    /// manager the bridge's class source and registers the managed unhandled-exception catcher.
    void LoadAssemblies();

    /// The class of that namespace and name in the core library, else in the first loaded image that has
    /// it; null when none has it.
    ScriptingClassPtr FindClass(const char* nameSpace, const char* name) const;
    /// Index of the image among the loaded images; -1 when absent.
    int32_t GetAssemblyIndex(ScriptingImagePtr image) const;
    /// Loaded image `index`; null outside the list or for an assembly that did not open.
    ScriptingImagePtr GetAssemblyImage(int32_t index) const;
    int32_t GetAssemblyCount() const { return int32_t(m_AssemblyImages.size()); }

    const AssemblyNameList& GetAssemblyNames() const { return m_AssemblyNames; }
    /// The names to load at the next LoadAssemblies (normally read from the managers file).
    AssemblyNameList& GetAssemblyNames() { return m_AssemblyNames; }

private:
    /// Tells what holds on to script classes (field tables, bindings into managed objects) to let go: engine
    /// event list 1, raised before the classes of a load go away.
    static void ReleaseScriptClassUsers();

    AssemblyNameList m_AssemblyNames;
    dynamic_array<ScriptingImagePtr> m_AssemblyImages;
};

/// The manager of manager-context slot 5; it must exist.
MonoManager& GetMonoManager();
/// The same, or null before it exists.
MonoManager* GetMonoManagerPtr();

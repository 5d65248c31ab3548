// BuiltinResourceManager: the fixed table of the engine's built-in resources by (name, ClassID), resolved to
// the objects of the built-in resources file, from which engine code takes its default shaders, meshes, fonts,
// textures and skins.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"

class Object;

class BuiltinResourceManager
{
public:
    /// The path the persistent manager knows the built-in resources file by.
    static constexpr const char* kResourceFilePath = "Library/quarn default resources";

    struct Row
    {
        const char* name;
        ClassIDType classID;
        int64_t localFileID;
        InstanceID instanceID;
    };

    /// Fills the table: each row's instance ID in the built-in resources file (the objects are not loaded),
    /// sorted by name, then ClassID.
    void Initialize();
    bool IsFilled() const { return m_Filled; }
    /// The row's object when it loads and its class derives from `classID`; otherwise the logged error and
    /// null. Before the table is filled only a few names are looked for; the others give null silently.
    Object* GetResource(ClassIDType classID, const char* name);
    /// The row's instance ID; 0 when the pair is not in the table.
    InstanceID GetInstanceID(ClassIDType classID, const char* name) const;
    /// Deletes every loaded row object, then clears the rows.
    void UnloadAll();
    const std::vector<Row, stl_allocator<Row, kMemResource>>& GetRows() const { return m_Rows; }

private:
    const Row* FindRow(ClassIDType classID, const char* name) const;

    std::vector<Row, stl_allocator<Row, kMemResource>> m_Rows;
    LabelledString m_ResourceFilePath;
    bool m_Filled = false;
};

/// The process's table (a runtime static).
BuiltinResourceManager& GetBuiltinResourceManager();
/// The table, or null outside the runtime statics' lifetime.
BuiltinResourceManager* GetBuiltinResourceManagerPtr();
/// Fills the table; the engine's graphics start-up calls it once.
void InitializeBuiltinResources();

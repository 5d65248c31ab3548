// ResourceManager: the global manager mapping resource paths to the objects of the resource files, and
// listing per object the objects to load with it.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Serialize/Transfer/MultimapTraits.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

class ResourceManager : public GlobalGameManager
{
    QUARN_DECLARE_CLASS(ResourceManager, GlobalGameManager)

public:
    using PPtrList = std::vector<PPtr<Object>, stl_allocator<PPtr<Object>, kMemResource>>;
    struct Dependency
    {
        QUARN_TRANSFER_TYPE("ResourceManager_Dependency")
        PPtr<Object> m_Object;
        PPtrList m_Dependencies;
    };
    using DependencyList = std::vector<Dependency, stl_allocator<Dependency, kMemResource>>;
    using Container = std::multimap<LabelledString, PPtr<Object>, std::less<LabelledString>,
                                    stl_allocator<std::pair<const LabelledString, PPtr<Object>>, kMemResource>>;
    using Range = std::pair<Container::const_iterator, Container::const_iterator>;

    ResourceManager(MemoryLabel label, ObjectCreationMode mode);
    ~ResourceManager() override;

    /// The container does not keep its objects alive.
    bool SkipsGarbageReferenceScan() const override { return true; }

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    /// The entries whose path equals `path` lowered (ASCII A-Z), in container order; empty when none.
    Range GetPathRange(const char* path) const;
    /// Loads the object's dependencies, first only the scripts among them, then all, following dependencies
    /// of dependencies; each pass visits an object once.
    void PreloadDependencies(InstanceID id);

    Container m_Container;
    /// Kept sorted by the object's instance ID (after every read, and by SortDependentAssets).
    DependencyList m_DependentAssets;
    void SortDependentAssets();

private:
    const Dependency* FindDependency(InstanceID id) const;
    void VisitDependencies(InstanceID id, bool scriptsOnly);
};

/// The manager of its manager-context slot, or null.
ResourceManager* GetResourceManager();

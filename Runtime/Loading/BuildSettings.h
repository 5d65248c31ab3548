// BuildSettings: the global manager describing the build: its scenes, the graphics APIs it prefers, the
// engine version it was made with and whether scripts use the mouse-event messages.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"

class BuildSettings : public GlobalGameManager
{
    QUARN_DECLARE_CLASS(BuildSettings, GlobalGameManager)

public:
    using SceneList = std::vector<LabelledString, stl_allocator<LabelledString, kMemBaseObject>>;
    using APIList = std::vector<int32_t, stl_allocator<int32_t, kMemBaseObject>>;

    BuildSettings(MemoryLabel label, ObjectCreationMode mode);
    ~BuildSettings() override;

    /// The scene paths in build order.
    SceneList scenes;
    /// Preferred graphics APIs by device code: 16 Metal, 11 OpenGL ES 3, 8 OpenGL ES 2.
    APIList m_GraphicsAPIs;
    /// The engine version text the build was made with.
    LabelledString m_Version;
    bool usesOnMouseEvents = false;

    /// VersionStringToNumber of the stored version.
    uint32_t GetEngineVersionNumber() const;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void TransferWrite(StreamBinaryWriter& writer) override;
    void TransferRead(StreamBinaryReader& reader) override;
    void TransferRemapReferences(ReferenceRemapper& remapper) override;
    void TransferTypeTree(TypeTreeBuilder& builder) override;
    void TransferSwappedRead(SwappedStreamBinaryReader& reader) override;
    void TransferTolerantRead(TolerantBinaryReader& reader) override;
};

/// The build settings of slot 10; null when not loaded.
BuildSettings* GetBuildSettingsPtr();

/// Adds the record of BuildSettings to the class driver's list.
void RegisterBuildSettingsClass();

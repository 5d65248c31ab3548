// BuildSettings: the global manager describing the built player: the scenes by build index, the plugins to
// preload, the layout hashes of native and script classes that asset bundles are checked against, the
// graphics APIs to try, the project's engine version and a few feature flags.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Hash128.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"

class BuildSettings : public GlobalGameManager
{
    QUARN_DECLARE_CLASS(BuildSettings, GlobalGameManager)

public:
    using StringList = std::vector<LabelledString, stl_allocator<LabelledString, kMemManager>>;
    struct ClassHash
    {
        int32_t classID;
        Hash128 hash;
    };
    struct ScriptHash
    {
        Hash128 identifier;
        Hash128 hash;
    };

    BuildSettings(MemoryLabel label, ObjectCreationMode mode);
    ~BuildSettings() override;

    /// Rebuilds the level names ("level%d" per scene) and the version number.
    void AwakeAfterLoad(int32_t mode) override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    /// The level file name of a build index; empty for an index out of range.
    LabelledString GetLevelName(int32_t index) const;
    /// The first scene whose bare name, or path without its first folder and extension, equals `name`
    /// ignoring ASCII case; -1 when none.
    int32_t GetSceneIndex(const char* name) const;
    /// The layout hash of a native class; all zero when unknown.
    Hash128 GetClassHash(ClassIDType classID) const;
    /// The layout hash of a script class by its identifier; all zero when unknown.
    Hash128 GetScriptHash(const Hash128& identifier) const;

    int32_t GetSceneCount() const { return int32_t(scenes.size()); }
    /// Replaces the class hashes, kept sorted by ClassID.
    void SetClassHashes(std::vector<ClassHash> hashes);
    /// Replaces the script hashes, kept sorted by identifier.
    void SetScriptHashes(std::vector<ScriptHash> hashes);
    const std::vector<ClassHash>& GetClassHashes() const { return m_RuntimeClassHashes; }
    const std::vector<ScriptHash>& GetScriptHashes() const { return m_ScriptHashes; }

    StringList scenes;
    StringList preloadedPlugins;
    bool enableDynamicBatching = true;
    bool isEmbedded = false;
    bool hasShadows = true;
    bool hasSoftShadows = true;
    bool hasLocalLightShadows = true;
    bool isDebugBuild = true;
    bool usesOnMouseEvents = true;
    bool hasClusterRendering = false;
    LabelledString authToken;
    LabelledString version{"1.6.0"};
    uint32_t versionNumber;
    dynamic_array<int32_t> graphicsAPIs{kMemDynamicArray};

private:
    StringList m_LevelNames;
    std::vector<ClassHash> m_RuntimeClassHashes;
    std::vector<ScriptHash> m_ScriptHashes;
};

/// The build settings of their manager-context slot; valid once the global managers are loaded.
BuildSettings& GetBuildSettings();
/// The build settings, or null before the global managers are loaded.
BuildSettings* GetBuildSettingsPtr();
/// Orders identifiers as two unsigned 64-bit words, the first word first.
bool Hash128Less(const Hash128& a, const Hash128& b);

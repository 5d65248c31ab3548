// ScriptMapper: the global manager that knows every shader of the player by name, with the table of old
// built-in shader names that now carry other names.
#pragma once

#include <map>
#include <string>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Serialize/Transfer/MultimapTraits.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

class Shader;

/// Transfer option bit: the global managers are read for a build that preloads shaders only when asked to.
inline constexpr uint32_t kScriptMapperSkipShadersOption = 0x2000000;

/// Shaders by name: one name per shader, and the reverse index (never stored, rebuilt after every read).
struct NameToObjectMap
{
    QUARN_TRANSFER_TYPE("NameToObjectMap")
    using ObjectToName = std::map<PPtr<Shader>, LabelledString, std::less<PPtr<Shader>>,
                                  stl_allocator<std::pair<const PPtr<Shader>, LabelledString>, kMemManager>>;
    using NameToObject = std::multimap<LabelledString, PPtr<Shader>, std::less<LabelledString>,
                                       stl_allocator<std::pair<const LabelledString, PPtr<Shader>>, kMemManager>>;

    ObjectToName m_ObjectToName;
    NameToObject m_NameToObject;

    /// The shader of that name: the last entry that resolves and is not hidden with all five hide-flag bits,
    /// or, when every one is, the first that resolves; null when none does.
    Shader* Find(const std::string& name) const;
    void RebuildNameIndex();
};

class ScriptMapper : public GlobalGameManager
{
    QUARN_DECLARE_CLASS(ScriptMapper, GlobalGameManager)

public:
    ScriptMapper(MemoryLabel label, ObjectCreationMode mode);
    ~ScriptMapper() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    /// The shader of `name`, else of the name the old-name table gives it; null when neither is known.
    Shader* FindShader(const std::string& name) const;

    const NameToObjectMap& GetShaders() const { return m_Shaders; }
    NameToObjectMap& GetShaders() { return m_Shaders; }
    bool GetPreloadShaders() const { return m_PreloadShaders; }
    void SetPreloadShaders(bool preload) { m_PreloadShaders = preload; }

private:
    NameToObjectMap m_Shaders;
    bool m_PreloadShaders = false;
};

/// The manager in its slot of the manager context; null when it is not loaded.
ScriptMapper* GetScriptMapperPtr();

/// The new name of a built-in shader's old name (compared exactly), or null.
const char* GetRenamedShaderName(const std::string& name);

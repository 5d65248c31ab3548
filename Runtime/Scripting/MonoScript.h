// MonoScript: the asset that names a managed class (namespace and class name) so that a script component
// can say which class it runs, with the script's execution order and its compile status.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Scripting/TextAsset.h"

class MonoScript : public TextAsset
{
    QUARN_DECLARE_CLASS(MonoScript, TextAsset)

public:
    MonoScript(MemoryLabel label, ObjectCreationMode mode);
    ~MonoScript() override;

    static const char* GetTypeString() { return kClassName; }

    /// The managed class the script names; null without compiled class information.
    ScriptingClassPtr GetClass() const { return m_Class; }
    /// Binds the class (null unbinds).
    void SetClass(ScriptingClassPtr klass) { m_Class = klass; }
    /// 0 when the class can be used as a script component, -1 without compiled class information; other
    /// negative values name the reason the class can't be used.
    int32_t GetCompileStatus() const;

    const std::string& GetScriptClassName() const { return m_ClassName; }
    const std::string& GetNameSpace() const { return m_Namespace; }
    /// The class name, prefixed by the namespace and "." when the namespace is not empty.
    std::string GetScriptFullClassName() const;
    void SetClassName(const char* className, const char* nameSpace);

    int32_t GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int32_t order) { m_ExecutionOrder = order; }
    bool IsEditorScript() const { return m_IsEditorScript; }

private:
    int32_t m_ExecutionOrder = 0;
    std::string m_ClassName;
    std::string m_Namespace;
    bool m_IsEditorScript = false;
    ScriptingClassPtr m_Class = nullptr;
};

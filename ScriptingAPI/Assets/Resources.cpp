// Resources' untyped load, ScriptableObject's construction and creation by type, and ResourceRequest's asset,
// loaded anew at each read.
#include "Platform/Tollan/Type.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
tollan::Ref<Object> Resources::LoadAnyObject(tollan::String* path)
{
    return Load(path, tollan::GetTypeObject(tollan::GetClassType(QuarnEngine::Object::ManagedClass())));
}

void ScriptableObject::Construct()
{
    Object::Construct();
    Internal_CreateScriptableObject(this);
}

tollan::Ref<ScriptableObject> ScriptableObject::CreateInstanceOfType(tollan::Object* type) { return CreateInstanceFromType(type); }

tollan::Ref<Object> ResourceRequest::get_asset() { return Resources::Load(m_Path, m_Type); }
} // namespace QuarnEngine

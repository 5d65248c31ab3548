// AssetBundle's checked asset load, and AssetBundleRequest's assets, loaded from its bundle at each read.
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
constexpr const char* kNullName = "The AssetBundle asset name can not be null.";
constexpr const char* kEmptyName = "The AssetBundle asset name can not be empty.";
constexpr const char* kNullType = "The AssetBundle asset type can not be null.";
} // namespace

tollan::Ref<Object> AssetBundle::LoadAsset(tollan::String* name, tollan::Object* type)
{
    // The name is checked first: an empty name with a null type is an argument error.
    if (name == nullptr)
        tollan::RaiseException(tollan::CreateCoreException("NullReferenceException", kNullName));
    if (tollan::GetStringLength(name) == 0)
        tollan::RaiseException(tollan::CreateCoreException("ArgumentException", kEmptyName));
    if (type == nullptr)
        tollan::RaiseException(tollan::CreateCoreException("NullReferenceException", kNullType));
    return LoadAsset_Internal(name, type);
}

tollan::Ref<Object> AssetBundleRequest::get_asset()
{
    if (m_AssetBundle == nullptr)
        tollan::RaiseException(nullptr);
    return m_AssetBundle->LoadAsset(m_Path, m_Type);
}

tollan::ArrayRef<::QuarnEngine::Object*> AssetBundleRequest::get_allAssets()
{
    if (m_AssetBundle == nullptr)
        tollan::RaiseException(nullptr);
    return AssetBundle::LoadAssetWithSubAssets_Internal(m_AssetBundle, m_Path, m_Type);
}
} // namespace QuarnEngine

// AssetBundle for scripts: the asset load's argument checks in their order, and the asset request's reads
// through its stored bundle.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Type.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

namespace
{
using QuarnEngine::AssetBundle;

/// "Namespace.Class: message" of what the call raised, "" when nothing.
template <class F>
std::string Outcome(F call)
{
    try
    {
        call();
    }
    catch (const tollan::ManagedException& raised)
    {
        const tollan::Class* klass = tollan::GetObjectClass(raised.GetObject());
        return std::string(tollan::GetClassNamespace(klass)) + "." + tollan::GetClassName(klass) + ": " +
               tollan::StringToUTF8(tollan::GetExceptionMessage(raised.GetObject()));
    }
    return "";
}

TEST(AssetBundleApiTest, LoadAssetChecksTheNameBeforeTheTypeAndThenAsksTheBundle)
{
    EngineApiTests::StartEngineApi();
    // A bundle handle with nothing behind it: the checks come first, then the internal call's receiver check.
    auto* bundle = static_cast<AssetBundle*>(static_cast<void*>(tollan::NewObject(AssetBundle::ManagedClass())));
    tollan::Object* type = tollan::GetTypeObject(tollan::GetClassType(QuarnEngine::Object::ManagedClass()));
    const struct
    {
        tollan::String* name;
        tollan::Object* type;
        const char* outcome;
    } cases[] = {
        {nullptr, type, "System.NullReferenceException: The AssetBundle asset name can not be null."},
        {nullptr, nullptr, "System.NullReferenceException: The AssetBundle asset name can not be null."},
        {tollan::NewString(""), nullptr, "System.ArgumentException: The AssetBundle asset name can not be empty."},
        {tollan::NewString(""), type, "System.ArgumentException: The AssetBundle asset name can not be empty."},
        {tollan::NewString("hero"), nullptr, "System.NullReferenceException: The AssetBundle asset type can not be null."},
        {tollan::NewString("hero"), type, "System.NullReferenceException: "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Outcome([&] { bundle->LoadAsset(c.name, c.type); }), c.outcome) << tollan::StringToUTF8(c.name);
}

TEST(AssetBundleApiTest, AnAssetRequestReadsThroughItsBundleAndRaisesWithoutOne)
{
    EngineApiTests::StartEngineApi();
    auto* request = static_cast<QuarnEngine::AssetBundleRequest*>(
        static_cast<void*>(tollan::NewObject(QuarnEngine::AssetBundleRequest::ManagedClass())));
    EXPECT_EQ(EngineApiTests::RaisedClass([&] { request->get_asset(); }), "System.NullReferenceException");
    EXPECT_EQ(EngineApiTests::RaisedClass([&] { request->get_allAssets(); }), "System.NullReferenceException");
    // With a bundle the stored path and type are checked and passed on: an empty path is refused by the load.
    request->m_AssetBundle = static_cast<AssetBundle*>(static_cast<void*>(tollan::NewObject(AssetBundle::ManagedClass())));
    request->m_Path = tollan::NewString("");
    request->m_Type = tollan::GetTypeObject(tollan::GetClassType(QuarnEngine::Object::ManagedClass()));
    EXPECT_EQ(EngineApiTests::RaisedClass([&] { request->get_asset(); }), "System.ArgumentException");
    // The all-assets read asks the bundle directly: an unbound one raises the receiver exception.
    EXPECT_EQ(EngineApiTests::RaisedClass([&] { request->get_allAssets(); }), "System.NullReferenceException");

    // A create request without an operation has no bundle.
    auto* create = static_cast<QuarnEngine::AssetBundleCreateRequest*>(
        static_cast<void*>(tollan::NewObject(QuarnEngine::AssetBundleCreateRequest::ManagedClass())));
    EXPECT_EQ(create->get_assetBundle(), nullptr);
    create->DisableCompatibilityChecks();
}
} // namespace

// An operation handle without a native operation finalizes without reaching the native release.
#include <gtest/gtest.h>

#include "Platform/Tollan/Object.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

namespace
{
TEST(AsyncOperationTest, AHandleWithoutAnOperationFinalizesQuietly)
{
    EngineApiTests::StartEngineApi();
    for (tollan::Class* klass : {QuarnEngine::AsyncOperation::ManagedClass(), QuarnEngine::ResourceRequest::ManagedClass()})
    {
        auto* operation = static_cast<QuarnEngine::AsyncOperation*>(static_cast<void*>(tollan::NewObject(klass)));
        ASSERT_NE(operation, nullptr);
        EXPECT_EQ(EngineApiTests::RaisedClass([&] { operation->Finalize(); }), "");
    }
}
} // namespace

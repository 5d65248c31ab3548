// TextAsset through the managed API: text read to the first zero byte, every byte in a fresh array each read.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Scripting/Core/TextAsset.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

using namespace EngineApiTests;

namespace
{
class TextAssetApi : public ObjectApiFixture
{
};

std::string BytesOf(tollan::Array* array)
{
    return std::string(static_cast<const char*>(tollan::GetArrayData(array)), size_t(tollan::GetArrayLength(array)));
}

TEST_F(TextAssetApi, TextEndsAtTheFirstZeroWhileBytesKeepEverything)
{
    auto* asset = static_cast<::TextAsset*>(::Object::Produce(::TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(asset, nullptr);
    auto* handle = Handle<QuarnEngine::TextAsset>(asset);
    ASSERT_NE(handle, nullptr);
    const struct
    {
        std::string stored;
        const char* text;
    } cases[] = {
        {std::string("ab\0cd", 5), "ab"},
        {"level one", "level one"},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        asset->SetScriptText(c.stored);
        EXPECT_EQ(tollan::StringToUTF8(handle->get_text()), c.text);
        EXPECT_EQ(tollan::StringToUTF8(handle->ToString()), c.text);
        tollan::Array* first = handle->get_bytes().Get();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(BytesOf(first), c.stored);
    }

    // Each read copies: writing into one array changes neither the asset nor the next read.
    asset->SetScriptText(std::string("ab\0cd", 5));
    tollan::Array* first = handle->get_bytes().Get();
    static_cast<char*>(tollan::GetArrayData(first))[0] = 'z';
    tollan::Array* second = handle->get_bytes().Get();
    EXPECT_NE(first, second);
    EXPECT_EQ(BytesOf(second), std::string("ab\0cd", 5));
    EXPECT_EQ(tollan::StringToUTF8(handle->get_text()), "ab");
}
} // namespace

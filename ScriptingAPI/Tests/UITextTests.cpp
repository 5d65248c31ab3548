// The bare UI label and input field: the text set is the text read, and null stands for the empty text.
#include <gtest/gtest.h>

#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
class UITextApi : public ObjectApiFixture
{
};

template <class T>
T* NewControl()
{
    return static_cast<T*>(static_cast<void*>(tollan::NewObject(T::ManagedClass())));
}
} // namespace

TEST_F(UITextApi, ALabelAndAFieldGiveBackTheirTextAndNullAsEmpty)
{
    auto* label = NewControl<QE::UIText>();
    auto* field = NewControl<QE::UIInputField>();
    EXPECT_EQ(tollan::StringToUTF8(label->GetText()), "") << "a new label reads empty, not null";
    EXPECT_EQ(tollan::StringToUTF8(field->GetText()), "");

    label->SetText(tollan::NewString("27"));
    field->SetText(tollan::NewString("deaths.hundred"));
    EXPECT_EQ(tollan::StringToUTF8(label->GetText()), "27");
    EXPECT_EQ(tollan::StringToUTF8(field->GetText()), "deaths.hundred");

    label->SetText(nullptr);
    ASSERT_NE(label->m_Text, nullptr);
    EXPECT_EQ(tollan::StringToUTF8(label->GetText()), "");
}

// The text label's and input field's stored text (null reads and writes as the empty string).
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace UITextStorage
{
tollan::String* NonNull(tollan::String* text)
{
    return text != nullptr ? text : tollan::NewStringWithLength("", 0);
}
} // namespace UITextStorage

tollan::String* UIText::GetText() { return UITextStorage::NonNull(m_Text); }
void UIText::SetText(tollan::String* value) { m_Text = UITextStorage::NonNull(value); }

tollan::String* UIInputField::GetText() { return UITextStorage::NonNull(m_Text); }
void UIInputField::SetText(tollan::String* value) { m_Text = UITextStorage::NonNull(value); }
} // namespace QuarnEngine

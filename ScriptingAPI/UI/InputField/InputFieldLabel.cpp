// What the input field's text element shows: the current text, or as many mask characters in masked entry,
// and the empty hint while the text is empty and the field is not being edited.
#include <cstdint>
#include <string>

#include "Platform/Tollan/String.h"
#include "ScriptingAPI/SDK/Script.h"

namespace QuarnEngine
{
void InputField::RefreshLabel()
{
    tollan::String* text = get_currentText();
    const int32_t length = text != nullptr ? tollan::GetStringLength(text) : 0;
    if (Graphic* hint = m_EmptyHint.Get(); Exists(hint))
        hint->set_enabled(length == 0 && !m_HasFocus);
    Text* view = m_TextView.Get();
    if (!Exists(view))
        return;
    if (m_EntryMode == EntryMode::MaskedEntry && length > 0)
    {
        const std::u16string masked(static_cast<std::size_t>(length), static_cast<char16_t>(m_MaskChar));
        view->Virtualset_text(tollan::NewStringFromUTF16(masked.data(), length));
        return;
    }
    view->Virtualset_text(text);
}
} // namespace QuarnEngine

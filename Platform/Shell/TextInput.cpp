#include "Platform/Shell/TextInput.h"

namespace
{
TextInputListener gListener = nullptr;
} // namespace

void SetTextInputListener(TextInputListener listener)
{
    gListener = listener;
}

TextInputListener GetTextInputListener()
{
    return gListener;
}

void QuarnReportTextInput(const char* utf8)
{
    if (gListener != nullptr && utf8 != nullptr)
        gListener(utf8);
}

// UTF16String construction from UTF-8, copying and release.
#include "Runtime/Core/Containers/UTF16String.h"

#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"

UTF16String::UTF16String(const char* utf8)
{
    if (utf8 == nullptr || utf8[0] == '\0')
        return;
    size_t byteCount = std::strlen(utf8);
    if (byteCount > size_t(INT32_MAX))
    {
        ErrorString("UTF16String: text is too long");
        return;
    }
    m_Data = static_cast<UTF16Char*>(
        AllocateLabelled(byteCount * sizeof(UTF16Char), 16, kMemUTF16String, kAllocateOptionNone, "", __LINE__));
    if (m_Data == nullptr)
        return;
    m_Owns = true;
    size_t written = 0;
    if (ConvertUtf8ToUtf16(utf8, byteCount, m_Data, &written))
        m_Length = int32_t(written);
}

UTF16String::UTF16String(const UTF16Char* characters, int32_t length)
{
    if (characters == nullptr || length <= 0)
        return;
    m_Data = const_cast<UTF16Char*>(characters);
    m_Length = length;
}

UTF16String::UTF16String(const UTF16String& other)
{
    CopyFrom(other);
}

UTF16String& UTF16String::operator=(const UTF16String& other)
{
    if (this != &other)
    {
        Release();
        CopyFrom(other);
    }
    return *this;
}

UTF16String::~UTF16String()
{
    Release();
}

void UTF16String::Release()
{
    if (m_Owns)
        FreeLabelled(m_Data, kMemUTF16String);
    m_Data = nullptr;
    m_Length = 0;
    m_Owns = false;
}

void UTF16String::CopyFrom(const UTF16String& other)
{
    if (other.m_Length <= 0 || other.m_Data == nullptr)
        return;
    size_t bytes = size_t(other.m_Length) * sizeof(UTF16Char);
    m_Data = static_cast<UTF16Char*>(AllocateLabelled(bytes, 16, kMemUTF16String, kAllocateOptionNone, "", __LINE__));
    if (m_Data == nullptr)
        return;
    std::memcpy(m_Data, other.m_Data, bytes);
    m_Length = other.m_Length;
    m_Owns = true;
}

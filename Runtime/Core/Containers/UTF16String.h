// UTF16String: an owned or viewed UTF-16 text.
#pragma once

#include <cstdint>

#include "Runtime/Core/Utilities/UTF8.h"

/// UTF-16 text. Owned buffers are allocated under label 68 ("UTF16String") with alignment 16.
class UTF16String
{
public:
    UTF16String() = default;
    /// Converts null-terminated UTF-8. An empty text owns nothing; an illegal sequence leaves length 0
    /// with the buffer still owned.
    explicit UTF16String(const char* utf8);
    /// Views `length` code units that belong to someone else (a managed string's characters).
    UTF16String(const UTF16Char* characters, int32_t length);
    UTF16String(const UTF16String& other);
    UTF16String& operator=(const UTF16String& other);
    ~UTF16String();

    const UTF16Char* GetData() const { return m_Data; }
    int32_t GetLength() const { return m_Length; }
    bool OwnsData() const { return m_Owns; }

private:
    void Release();
    void CopyFrom(const UTF16String& other);

    UTF16Char* m_Data = nullptr;
    int32_t m_Length = 0;
    bool m_Owns = false;
};

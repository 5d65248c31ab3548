// RectOffset: the four int32 insets of a rectangle (left, right, top, bottom), the record behind the managed
// RectOffset and the borders of a GUI style.
#pragma once

#include <cstdint>

struct RectOffset
{
    static const char* GetTypeString() { return "RectOffset"; }

    int32_t m_Left = 0;
    int32_t m_Right = 0;
    int32_t m_Top = 0;
    int32_t m_Bottom = 0;

    bool operator==(const RectOffset& other) const
    {
        return m_Left == other.m_Left && m_Right == other.m_Right && m_Top == other.m_Top && m_Bottom == other.m_Bottom;
    }
};

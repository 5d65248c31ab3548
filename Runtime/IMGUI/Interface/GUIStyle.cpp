/*
 * Maps a state index to its record and its field name; both tables must keep the same order.
 */
#include "Runtime/IMGUI/Interface/GUIStyle.h"

namespace
{
constexpr const char* kStateNames[GUIStyle::kStateCount] = {"m_Normal",   "m_Hover",   "m_Active",   "m_Focused",
                                                            "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
} // namespace

GUIStyleState& GUIStyle::GetState(int index)
{
    GUIStyleState* const states[kStateCount] = {&m_Normal,   &m_Hover,   &m_Active,   &m_Focused,
                                                &m_OnNormal, &m_OnHover, &m_OnActive, &m_OnFocused};
    // The mask wraps the index into range because kStateCount is a power of two: 9 & 7 gives 1,
    // hover.
    return *states[index & (kStateCount - 1)];
}

const GUIStyleState& GUIStyle::GetState(int index) const
{
    return const_cast<GUIStyle*>(this)->GetState(index);
}

const char* GUIStyle::GetStateName(int index)
{
    return kStateNames[index & (kStateCount - 1)];
}

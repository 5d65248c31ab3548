// GUIStyle: the native record of an immediate-mode GUI style: its name, eight state records (background
// texture and text colour), four insets, the font and the text and layout settings. The managed GUIStyle
// keeps a pointer to one in its first field and its parameterless constructor makes it.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/IMGUI/Interface/RectOffset.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"

/// One state of a style: the background texture (a Texture2D reference, 0 for none) and the text colour.
struct GUIStyleState
{
    static const char* GetTypeString() { return "GUIStyleState"; }

    InstanceID m_Background = kInstanceIDNone;
    ColorRGBA m_TextColor{0.0f, 0.0f, 0.0f, 1.0f};
};

struct GUIStyle
{
    static const char* GetTypeString() { return "GUIStyle"; }
    static constexpr int kStateCount = 8;

    LabelledString m_Name;
    GUIStyleState m_Normal;
    GUIStyleState m_Hover;
    GUIStyleState m_Active;
    GUIStyleState m_Focused;
    GUIStyleState m_OnNormal;
    GUIStyleState m_OnHover;
    GUIStyleState m_OnActive;
    GUIStyleState m_OnFocused;
    RectOffset m_Border;
    RectOffset m_Margin;
    RectOffset m_Padding;
    RectOffset m_Overflow;
    /// The font (a Font reference, 0 for none).
    InstanceID m_Font = kInstanceIDNone;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    int32_t m_Alignment = 0;
    bool m_WordWrap = false;
    bool m_RichText = true;
    int32_t m_TextClipping = 0;
    int32_t m_ImagePosition = 0;
    Vector2f m_ContentOffset;
    /// The offset the drawing adds to clipped content (set by scroll views); not stored.
    Vector2f m_ClipOffset;
    float m_FixedWidth = 0.0f;
    float m_FixedHeight = 0.0f;
    bool m_StretchWidth = true;
    bool m_StretchHeight = false;

    /// State `index` in stored order: normal, hover, active, focused, on-normal, on-hover, on-active,
    /// on-focused.
    GUIStyleState& GetState(int index);
    const GUIStyleState& GetState(int index) const;
    /// The field names of the states in stored order.
    static const char* GetStateName(int index);
};

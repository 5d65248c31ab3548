// The layout element: seven stored sizes and flags, each setter marking the layout only when the value
// changed; priority 1.
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/UI/Core/ValueSetter.h"

namespace QuarnEngine
{
// Holds layout values for others to read and computes none itself; the setters and the component
// events all end in SetDirty, which requests a rebuild of this object's rect while the component
// is in effect.
void LayoutElement::Construct()
{
    m_MinWidth = m_MinHeight = m_PreferredWidth = m_PreferredHeight = m_FlexibleWidth = m_FlexibleHeight = -1.0f;
}

bool LayoutElement::get_ignoreLayout() { return m_IgnoreLayout; }
void LayoutElement::set_ignoreLayout(bool value)
{
    // The comparison works on a local bool, so the field is written only when the flag really
    // changes.
    bool stored = m_IgnoreLayout;
    if (ReplaceValueOf(stored, value))
    {
        m_IgnoreLayout = stored;
        SetDirty();
    }
}

// Both input steps stay empty because the getters return the stored sizes directly.
void LayoutElement::CalculateLayoutInputHorizontal() {}
void LayoutElement::CalculateLayoutInputVertical() {}

#define QUARN_LAYOUT_SIZE(Name, Field)                                                                         \
    float LayoutElement::get_##Name() { return Field; }                                                        \
    void LayoutElement::set_##Name(float value)                                                                \
    {                                                                                                          \
        if (ReplaceValueOf(Field, value))                                                                      \
            SetDirty();                                                                                        \
    }
QUARN_LAYOUT_SIZE(minWidth, m_MinWidth)
QUARN_LAYOUT_SIZE(minHeight, m_MinHeight)
QUARN_LAYOUT_SIZE(preferredWidth, m_PreferredWidth)
QUARN_LAYOUT_SIZE(preferredHeight, m_PreferredHeight)
QUARN_LAYOUT_SIZE(flexibleWidth, m_FlexibleWidth)
QUARN_LAYOUT_SIZE(flexibleHeight, m_FlexibleHeight)
#undef QUARN_LAYOUT_SIZE

int32_t LayoutElement::get_layoutPriority() { return 1; }

void LayoutElement::OnEnable()
{
    UIComponent::OnEnable();
    SetDirty();
}

void LayoutElement::OnDisable()
{
    // Requested before the base handler runs, the reverse of OnEnable, where the base handler
    // comes first.
    SetDirty();
    UIComponent::OnDisable();
}

// Marks while the old parent is still in place; OnTransformParentChanged marks again once the new
// one is, so the request is made from both positions in the hierarchy.
void LayoutElement::OnBeforeTransformParentChanged() { SetDirty(); }
void LayoutElement::OnTransformParentChanged()
{
    UIComponent::OnTransformParentChanged();
    SetDirty();
}
void LayoutElement::OnDidApplyAnimationProperties() { SetDirty(); }

void LayoutElement::SetDirty()
{
    if (!VirtualIsInEffect())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(As<RectTransform>(get_transform().Get()));
}
} // namespace QuarnEngine

// The UI component base: empty hooks and the two queries over the engine's behaviour state.
#include "ScriptingAPI/SDK/Script.h"

namespace QuarnEngine
{
void UIComponent::Awake() {}
void UIComponent::OnEnable() {}
void UIComponent::Start() {}
void UIComponent::OnDisable() {}
void UIComponent::OnDestroy() {}
bool UIComponent::IsInEffect() { return get_isActiveAndEnabled(); }
void UIComponent::OnRectTransformDimensionsChange() {}
void UIComponent::OnBeforeTransformParentChanged() {}
void UIComponent::OnTransformParentChanged() {}
void UIComponent::OnDidApplyAnimationProperties() {}
void UIComponent::OnCanvasGroupChanged() {}
void UIComponent::OnCanvasHierarchyChanged() {}
bool UIComponent::WasDestroyed() { return !Exists(this); }
} // namespace QuarnEngine

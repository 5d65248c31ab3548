// The values of layout options as the layout reads them: the boxed number unboxed for its kind, a box of
// another type raising System.InvalidCastException (and a missing one System.NullReferenceException); and the
// sizes a script hands the layout, kept finite so that no NaN reaches a placed rectangle.
#pragma once

#include <cstdint>

#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/SDK/ArrayRef.h"

namespace QuarnEngine
{
float LayoutOptionFloat(const LayoutOption& option);
int32_t LayoutOptionInt(const LayoutOption& option);
/// The size when it is finite; else 0, logged.
float FiniteLayoutSize(float value);
/// The rectangle with each part that is not finite taken as 0, logged.
Rect FiniteLayoutRect(Rect rect);
/// Within the range: below the least gives the least, else at most the most.
inline float ClampToLayoutRange(float value, float least, float most)
{
    return value < least ? least : (value < most ? value : most);
}
/// Element `index` of the options; a null element raises System.NullReferenceException.
LayoutOption& LayoutOptionAt(ArrayRef<LayoutOption*> options, int32_t index);
} // namespace QuarnEngine

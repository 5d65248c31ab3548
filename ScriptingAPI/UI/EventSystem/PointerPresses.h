// What the pointer modules share of a press and a release: the steps of a touch or mouse-button press and
// release, a touch's whole press handling and the walk over the frame's touches.
#pragma once

#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
/// The press steps of a touch or mouse button: click eligibility, drag state, the press raycast, the
/// selection dropped when elsewhere, the hover moved to the touched object when `enterWhatIsTouched`, the
/// pointer-down search with the click-receiver fallback, the click streak and the drag target.
void PressPointer(PointerInputModuleBase* module, tollan::Ref<PointerData> pointer, bool enterWhatIsTouched);
/// The release steps up to the end of the drag: pointer up, click or drop, the drag's end.
void ReleasePointer(tollan::Ref<PointerData> pointer);
/// A touch's press and release; a release also exits up the chain from the enter target.
void HandleTouchPointerPress(PointerInputModuleBase* module, tollan::Ref<PointerData> pointer, bool pressed,
                             bool released);
/// Each direct touch of the frame: its record, press and release, then hover and drag while held or the
/// record dropped once released. Whether there was any touch.
bool ProcessTouchPointers(PointerInputModuleBase* module);
} // namespace QuarnEngine

// The check a compiled clip gets when it loads, so that sampling never depends on the stored data being
// well formed.
#pragma once

#include "Runtime/Animation/Gaitrix/Clip/ClipMuscleConstant.h"

namespace gaitrix
{
/// True when the key stream is frames in ascending time whose keys name streamed curves and whose last frame
/// lies beyond every time (+infinity), and the dense samples hold every frame. Otherwise logs once, naming
/// `clipName`, and keeps the clip to what samples safely: a bad stream is emptied (its curves read 0; a curve
/// count the stream's size cannot back is cleared too), bad dense curves are dropped.
bool ValidateClip(Clip& clip, const char* clipName);
} // namespace gaitrix

// The render node queue the mesh batching draws from; the record belongs to the renderers' library.
#pragma once

#include "Runtime/Camera/Renderers/RenderNodeQueue.h"

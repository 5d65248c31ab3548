#include "Runtime/UI/Canvas/CanvasValues.h"

#include <string>

#include "Runtime/Core/Logging/Log.h"

namespace Quarn::UI
{
float LoadedAlpha(float value, const char* owner)
{
    if (std::isfinite(value))
        return ClampUnit(value);
    ErrorString((std::string(owner) + ": the stored alpha is not a finite number; it loads as 1.").c_str());
    return 1.0f;
}
} // namespace Quarn::UI

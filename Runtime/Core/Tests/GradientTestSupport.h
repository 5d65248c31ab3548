// Test support for the gradient tests: a two-colour gradient with three alpha keys.
#pragma once

#include "Runtime/Core/Math/Gradient.h"

namespace GradientTests
{
/// Red at 0 to blue at 65535; alpha keys at 0, 32768 and 65535.
inline GradientNEW RedToBlue()
{
    GradientNEW g;
    g.m_Keys[0] = ColorRGBA32{255, 0, 0, 255};
    g.m_Keys[1] = ColorRGBA32{0, 0, 255, 255};
    g.m_Keys[2] = ColorRGBA32{0, 0, 0, 255};
    g.m_ColorTimes[0] = 0;
    g.m_ColorTimes[1] = 65535;
    g.m_AlphaTimes[0] = 0;
    g.m_AlphaTimes[1] = 32768;
    g.m_AlphaTimes[2] = 65535;
    g.m_NumColorKeys = 2;
    g.m_NumAlphaKeys = 3;
    return g;
}
} // namespace GradientTests

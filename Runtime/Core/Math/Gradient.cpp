// The default gradient and the repair of stored key counts.
#include "Runtime/Core/Math/Gradient.h"

GradientNEW::GradientNEW()
{
    // The arrays have no initialisers of their own, so this gives the unused slots defined
    // contents. It also sets time 0 for key 0, which the lines below rely on.
    for (int i = 0; i < kMaxKeyCount; ++i)
    {
        m_Keys[i] = ColorRGBA32{0, 0, 0, 0};
        m_ColorTimes[i] = 0;
        m_AlphaTimes[i] = 0;
    }
    m_Keys[0] = m_Keys[1] = ColorRGBA32{255, 255, 255, 255};
    m_ColorTimes[1] = m_AlphaTimes[1] = kTimeOne;
    m_NumColorKeys = m_NumAlphaKeys = 2;
}

void GradientNEW::RepairKeyCounts()
{
    if (m_NumColorKeys > kMaxKeyCount)
        m_NumColorKeys = kMaxKeyCount;
    if (m_NumAlphaKeys > kMaxKeyCount)
        m_NumAlphaKeys = kMaxKeyCount;

    if (m_NumColorKeys < 2)
    {
        m_NumColorKeys = 2;
        // Only red, green and blue are copied, because the alpha byte of slot 1 belongs to alpha
        // key 1. A lone red key at time 30000 becomes red at 0 and at 65535.
        m_Keys[1].r = m_Keys[0].r;
        m_Keys[1].g = m_Keys[0].g;
        m_Keys[1].b = m_Keys[0].b;
        m_ColorTimes[0] = 0;
        m_ColorTimes[1] = kTimeOne;
    }
    if (m_NumAlphaKeys < 2)
    {
        m_NumAlphaKeys = 2;
        m_Keys[1].a = m_Keys[0].a;
        m_AlphaTimes[0] = 0;
        m_AlphaTimes[1] = kTimeOne;
    }
}

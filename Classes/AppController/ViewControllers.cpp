#include "Classes/AppController/ViewControllers.h"

#include "Runtime/ShellGlue/Screen/ScreenManagerIPhone.h"

int QuarnViewController::SupportedInterfaceOrientations() const
{
    if (m_Locked != 0)
        return 1 << m_Locked;
    int mask = 0;
    for (int orientation = 1; orientation <= 4; ++orientation)
        if (QuarnIsOrientationEnabled(orientation))
            mask |= 1 << orientation;
    return mask;
}

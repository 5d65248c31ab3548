#include "Runtime/UI/UIClasses.h"

void RegisterClassRecord_CanvasRenderer();
void RegisterClassRecord_Canvas();
void RegisterClassRecord_CanvasGroup();

void RegisterUIClasses()
{
    RegisterClassRecord_CanvasRenderer(); // 222
    RegisterClassRecord_Canvas();         // 223
    RegisterClassRecord_CanvasGroup();    // 225
}

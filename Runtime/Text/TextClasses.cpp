#include "Runtime/Text/TextClasses.h"

void RegisterClassRecord_Font();

void RegisterTextClasses()
{
    RegisterClassRecord_Font(); // 128
}

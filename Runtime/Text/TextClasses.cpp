#include "Runtime/Text/TextClasses.h"

void RegisterClassRecord_Font();
void RegisterClassRecord_TextMesh();

void RegisterTextClasses()
{
    RegisterClassRecord_Font();     // 128
    RegisterClassRecord_TextMesh(); // 102
}

#include "Runtime/Text/TextClasses.h"

void RegisterClassRecord_Font();
void RegisterClassRecord_TextMesh();
void RegisterClassRecord_GUIText();

void RegisterTextClasses()
{
    RegisterClassRecord_Font();     // 128
    RegisterClassRecord_TextMesh(); // 102
    RegisterClassRecord_GUIText();  // 132, after its base (133) when that is missing
}

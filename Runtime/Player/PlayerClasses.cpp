#include "Runtime/Player/PlayerClasses.h"

void RegisterClassRecord_TimeManager();

void RegisterPlayerClasses()
{
    RegisterClassRecord_TimeManager(); // 5
}

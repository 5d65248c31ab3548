/*
 * Adds four manager class records through functions declared here directly, called in ascending
 * order of the numbers noted beside the calls.
 */
#include "Runtime/Player/PlayerClasses.h"

void RegisterClassRecord_TimeManager();
void RegisterClassRecord_InputManager();
void RegisterClassRecord_QualitySettings();
void RegisterClassRecord_PlayerSettings();

void RegisterPlayerClasses()
{
    RegisterClassRecord_TimeManager();     // 5
    RegisterClassRecord_InputManager();    // 13
    RegisterClassRecord_QualitySettings(); // 47
    RegisterClassRecord_PlayerSettings();  // 129
}

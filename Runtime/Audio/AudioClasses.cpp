#include "Runtime/Audio/AudioClasses.h"

void RegisterClassRecord_AudioManager();

void RegisterAudioClasses()
{
    RegisterClassRecord_AudioManager(); // 11
}

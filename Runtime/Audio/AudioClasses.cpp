/*
 * Registers two audio class records through functions declared here, without a header.
 */
#include "Runtime/Audio/AudioClasses.h"

void RegisterClassRecord_AudioManager();
void RegisterClassRecord_AudioClip();

void RegisterAudioClasses()
{
    RegisterClassRecord_AudioManager(); // 11
    RegisterClassRecord_AudioClip();    // 83
}

/*
 * Registers five audio class records in a fixed order, the behaviour ahead of the source and
 * listener, through functions declared here instead of in a header.
 */
#include "Runtime/Audio/Core/AudioClasses.h"

void RegisterClassRecord_AudioManager();
void RegisterClassRecord_AudioClip();
void RegisterClassRecord_AudioBehaviour();
void RegisterClassRecord_AudioSource();
void RegisterClassRecord_AudioListener();

void RegisterAudioClasses()
{
    RegisterClassRecord_AudioManager();   // 11
    RegisterClassRecord_AudioClip();      // 83
    RegisterClassRecord_AudioBehaviour(); // 180
    RegisterClassRecord_AudioSource();    // 82
    RegisterClassRecord_AudioListener();  // 81
}

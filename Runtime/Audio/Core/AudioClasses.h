// The audio library's class list, called by the class driver.
#pragma once

void RegisterAudioClasses();
/// The audio module's registration with the engine lifecycle lists, and of its internal calls.
void RegisterModule_Audio();

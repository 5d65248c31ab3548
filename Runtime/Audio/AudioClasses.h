// The audio library's class list, called by the class driver.
#pragma once

void RegisterAudioClasses();
/// The audio module's registration with the engine lifecycle lists.
void RegisterModule_Audio();

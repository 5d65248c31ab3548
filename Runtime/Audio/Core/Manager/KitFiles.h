// The audio kit's file hooks: banks and streams are read through the engine's file system. A name is followed
// only inside the data folder or a mounted archive: no absolute path and no "..".
#pragma once

#include "Platform/AudioKit/Types.h"

/// True when the kit may open `name` (relative, without "..", or inside a mounted archive).
bool IsAudioKitFileNameSafe(const char* name);

AudioKit::RESULT KitFileOpen(const char* name, int unicode, unsigned int* filesize, void** handle, void** userdata);
AudioKit::RESULT KitFileClose(void* handle, void* userdata);
AudioKit::RESULT KitFileRead(void* handle, void* buffer, unsigned int sizebytes, unsigned int* bytesread, void* userdata);
AudioKit::RESULT KitFileSeek(void* handle, unsigned int pos, void* userdata);

// The bindings of AudioClip (its length), AudioListener (the master volume) and AudioSource (volume, pitch,
// clip, looping, playing, stopping and one-shots).
#pragma once

/// Registers the family's internal calls.
void RegisterAudioBindings();

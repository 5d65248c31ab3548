// The bindings of AudioClip (its length), AudioListener (the master volume) and AudioSource (volume, pitch,
// clip, looping, playing, stopping and one-shots). They are the module's own: its registration enters them in
// the internal-call table, so a program without the module has none of them.
#pragma once

/// Registers the family's internal calls.
void RegisterAudioBindings();

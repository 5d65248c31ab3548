// The switches program entry writes once, before anything else runs, and the shell reads afterwards: which
// system versions the device reaches, and the feature switches of the motion sensors and the touch glue.
#pragma once

struct OSVersionSwitches
{
    bool atLeast70 = false;
    bool atLeast80 = false;
    bool atLeast81 = false;
    bool atLeast90 = false;
    bool atLeast91 = false;
};

/// Compares two version texts number by number ("9.10" is above "9.9"; a missing number counts as 0).
/// Negative, 0 or positive as `a` is below, equal to or above `b`.
int CompareVersionTexts(const char* a, const char* b);

/// Writes the switches from the system version (QuarnGetSystemVersion).
void QuarnWriteOSVersionSwitches();
const OSVersionSwitches& QuarnGetOSVersionSwitches();

/// The gyroscope switch of the motion sensors; off until program entry sets it.
void QuarnSetGyroscopeEnabled(bool enabled);
bool QuarnIsGyroscopeEnabled();
/// The stylus-precision switch of the touch glue; off unless set.
void QuarnSetStylusPrecision(bool enabled);
bool QuarnIsStylusPrecision();

// The frame statistics a back end's present hands to the shell: the player loop's totals of the frame and
// the device's frame counters, in the record the shell's present callback takes.
#pragma once

#include "Runtime/Player/Loop/FrameStats.h"

class GfxDevice;

using QuarnPresentCallbackFunction = void (*)(const QuarnFrameStats& stats);

/// Installs the shell's present callback; null removes it.
void SetQuarnPresentCallback(QuarnPresentCallbackFunction callback);

/// The loop's totals followed by the device's counters.
QuarnFrameStats MakeQuarnFrameStats(const GfxDevice& device);
/// Fills the record and hands it to the present callback, when one is installed.
void ReportFrameStatistics(const GfxDevice& device);

// ControlIDList: the control IDs one behaviour's (or window's) GUI pass hands out, kept from event to event so
// that a control keeps its ID while the sequence of hints stays the same, with the tab-navigation bookkeeping
// of the pass that is running. A behaviour owns its list; the GUI state fills it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Rectf.h"

struct ControlIDEntry
{
    int32_t hint = 0;
    int32_t id = 0;
    uint8_t focusable = 0;
    Rectf rect{-1.0f, -1.0f, -1.0f, -1.0f};
};

struct ControlIDList
{
    /// 1 looking for the keyboard control, 2 found it, 3 the next focusable one recorded.
    int32_t tabPhase = 1;
    int32_t firstFocusable = -1;
    int32_t lastFocusable = -1;
    /// The last focusable ID before the keyboard control, and the first after it.
    int32_t previousFocusable = -1;
    int32_t nextFocusable = -1;
    bool hasKeyboardControl = false;
    std::vector<ControlIDEntry> entries;
    /// Index of the next entry to match.
    size_t cursor = 0;

    /// Starts a pass: the bookkeeping reset, the entries kept.
    void Reset()
    {
        tabPhase = 1;
        firstFocusable = lastFocusable = previousFocusable = nextFocusable = -1;
        hasKeyboardControl = false;
        cursor = 0;
    }
};

/*
 * Keeps one process-wide pad list that each report replaces as a whole.
 */
#include "Platform/Display/WindowGamePads.h"

#include <utility>

namespace
{
std::vector<WindowGamePad>& Pads()
{
    // Never deleted, so the list stays usable while other statics are destroyed at exit.
    static std::vector<WindowGamePad>* s_Pads = new std::vector<WindowGamePad>();
    return *s_Pads;
}
} // namespace

const std::vector<WindowGamePad>& GetWindowGamePads()
{
    return Pads();
}

void SetWindowGamePads(std::vector<WindowGamePad> pads)
{
    Pads() = std::move(pads);
}

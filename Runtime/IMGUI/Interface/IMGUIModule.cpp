/*
 * Publishes one module pointer atomically: the acquire load pairs with the release store.
 */
#include "Runtime/IMGUI/Interface/IMGUIModule.h"

#include <atomic>

namespace
{
std::atomic<IIMGUI*> gModule{nullptr};
} // namespace

IIMGUI* GetIIMGUI()
{
    return gModule.load(std::memory_order_acquire);
}

void SetIIMGUI(IIMGUI* module)
{
    gModule.store(module, std::memory_order_release);
}

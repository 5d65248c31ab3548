// Start-up driver that registers the optional engine modules with the lifecycle lists.
#pragma once

/// Calls every optional module's registration function in the fixed module order. Each adds one callback
/// to the second, the initialize and the clean-up lifecycle list. Run by the lifecycle one-time setup.
void RegisterAllModules();

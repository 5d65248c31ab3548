// The internal calls of the managed cloud service ("QuarnEngine.Cloud.Service.CloudService::"), of the
// analytics settings ("QuarnEngine.Connect.QuarnAnalyticsSettings::") and of the analytics manager
// ("QuarnEngine.Analytics.QuarnAnalyticsManager::").
#pragma once

/// Registers them all; the player's drivers run it with the core bindings.
void RegisterServicesBindings();

// Online Center bindings: the managed platform class's and leaderboard's internal calls over the platform's
// Online Center glue, and the delivery of the glue's queued answers to the platform class's entry points.
#pragma once

#include <string>
#include <vector>

void RegisterSocialBindings();
/// Calls the managed platform class's static method `method` with one Boolean at once.
void InvokeOnlineCenterCallback(const char* method, bool value);
/// The library folder and the achievements the game lists, before the first Online Center call (the
/// default: the shell's library folder and no achievements).
void ConfigureOnlineCenter(const std::string& libraryFolder, const std::vector<std::string>& listedAchievements);

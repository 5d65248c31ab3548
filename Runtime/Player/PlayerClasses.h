// The player loop's native classes.
#pragma once

/// Adds the record of TimeManager.
void RegisterPlayerClasses();

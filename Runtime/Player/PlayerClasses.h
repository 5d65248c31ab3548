// The player loop's native classes.
#pragma once

/// Adds the records of TimeManager, InputManager, QualitySettings and PlayerSettings.
void RegisterPlayerClasses();

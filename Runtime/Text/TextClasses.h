// The text module's class list.
#pragma once

/// Registers the font and text mesh classes.
void RegisterTextClasses();

// The text module's class list.
#pragma once

/// Registers the font class.
void RegisterTextClasses();

// The legacy GUI library's class list.
#pragma once

/// Registers the GUI layer, the element base and the textured element.
void RegisterLegacyGUIClasses();

// The UI canvas library's class list.
#pragma once

/// Registers the canvas renderer, canvas and canvas group classes.
void RegisterUIClasses();

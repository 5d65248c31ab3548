// The loading code's native classes.
#pragma once

/// Adds the record of PreloadData.
void RegisterLoadingClasses();

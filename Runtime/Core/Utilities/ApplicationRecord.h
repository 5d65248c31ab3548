// ApplicationRecord: the process-wide cache of the application's bundle identifier, version text and install mode.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"

/// Filled field by field on first use by the platform's application queries, which return the cached
/// values afterwards. Created zero-filled with the runtime statics and released at shutdown.
struct ApplicationRecord
{
    LabelledString bundleIdentifier;
    LabelledString versionText;
    int32_t installMode = 0; ///< 0 = not yet determined
};

/// The record, or null before the runtime statics are created (and after they are destroyed).
ApplicationRecord* GetApplicationRecord();

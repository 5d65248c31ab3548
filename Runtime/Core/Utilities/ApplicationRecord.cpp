// The application record as a runtime static under label "Manager".
#include "Runtime/Core/Utilities/ApplicationRecord.h"

#include "Runtime/Core/Statics/RuntimeStatic.h"

namespace
{
RuntimeStatic<ApplicationRecord> gApplicationRecord(kMemManager, "Utilities", "ApplicationRecord",
                                                    kRuntimeStaticCreateAtStartup, 0, 16);
} // namespace

ApplicationRecord* GetApplicationRecord()
{
    return gApplicationRecord.Get();
}

// ScriptClassRecord: a library's record of the managed classes it looks up by name, built on first use and
// built again each time the scripting layer resolves its classes anew (a restarted managed runtime), freed
// when the layer drops them. Main thread only.
#pragma once

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Scripting/Core/CoreScriptingClasses.h"

/// `Fill` looks the record's classes up into a fresh record.
template <class Record, void (*Fill)(Record&)>
class ScriptClassRecord
{
public:
    /// The current record; the first call builds it and registers its rebuild and release.
    static const Record& Get()
    {
        if (s_Record == nullptr)
        {
            Build();
            if (!s_Registered)
                s_Registered = RegisterScriptingClassLookup(&Rebuild, &Release);
        }
        return *s_Record;
    }

private:
    static void Build()
    {
        s_Record = QUARN_NEW(Record, kMemScriptManager)();
        Fill(*s_Record);
    }
    static void Release()
    {
        if (s_Record != nullptr)
            QuarnDelete(s_Record, kMemScriptManager);
        s_Record = nullptr;
    }
    static void Rebuild()
    {
        Release();
        Build();
    }

    static inline Record* s_Record = nullptr;
    static inline bool s_Registered = false;
};

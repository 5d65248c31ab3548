// ScriptClassRecord: a library's record of the managed classes it looks up by name, filled on first use and
// filled again each time the scripting layer resolves its classes anew (a restarted managed runtime), emptied
// when the layer drops them. The record lives in static storage: it holds no memory of its own, so a record
// outlives no allocator (an engine started again in one process keeps no block of the last one's heaps).
// Main thread only.
#pragma once

#include "Runtime/Scripting/Core/CoreScriptingClasses.h"

/// `Fill` looks the record's classes up into a fresh record.
template <class Record, void (*Fill)(Record&)>
class ScriptClassRecord
{
public:
    /// The current record; the first call fills it and registers its refill and release.
    static const Record& Get()
    {
        if (!s_Filled)
        {
            Refill();
            if (!s_Registered)
                s_Registered = RegisterScriptingClassLookup(&Refill, &Release);
        }
        return s_Record;
    }

private:
    static void Release()
    {
        s_Record = Record{};
        s_Filled = false;
    }
    static void Refill()
    {
        s_Record = Record{};
        Fill(s_Record);
        s_Filled = true;
    }

    static inline Record s_Record{};
    static inline bool s_Filled = false;
    static inline bool s_Registered = false;
};

// Tag name look-up for scripts, raising managed exceptions for names that name no tag.
#include "Runtime/Scripting/Core/TagNameConversion.h"

#include <string>

#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Scripting/Core/ScriptingExceptions.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"

int32_t TagNameToIndexOrRaise(const ScriptingStringArg& name)
{
    if (name.IsNull())
        RaiseNullException("Tag: tag name is null.");
    const std::string text = name.ToUTF8();
    // Without a tag manager no name is defined.
    const TagManager* tags = GetTagManager();
    const int32_t tag = tags != nullptr ? static_cast<int32_t>(tags->StringToTag(text.c_str())) : -1;
    if (tag == -1)
        RaiseQuarnException("Tag: %s is not defined.", text.c_str());
    return tag;
}

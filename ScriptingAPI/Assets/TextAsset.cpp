// TextAsset's text form: the text property's internal call.
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
tollan::String* TextAsset::ToString() { return get_text(); }
} // namespace QuarnEngine

// The native bodies of the test image's attribute classes (their constructors record their arguments) and of
// the method the labelled class declares; the attribute tests read what they recorded.
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Tests/TollanTestSupport.h"

namespace tollan_test
{
void LabelAttribute::ConstructText(tollan::String* value)
{
    text = value;
}

void LabelAttribute::ConstructOrdered(tollan::String* value, int32_t position)
{
    text = value;
    order = position;
}

void LabelAttribute::ConstructKind(tollan::Object* type, tollan::Object* value)
{
    kind = type;
    boxed = value;
}

void LabelAttribute::ConstructFlag(bool value, float amount)
{
    flag = value;
    weight = amount;
}

void RefusingAttribute::Construct(tollan::String* why)
{
    tollan::RaiseException(tollan::CreateCoreException("InvalidOperationException", tollan::StringToUTF8(why).c_str()));
}

void Labelled::Run() {}
} // namespace tollan_test

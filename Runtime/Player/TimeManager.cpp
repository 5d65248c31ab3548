// TimeManager's class record; the class itself lives in its header.
#include "Runtime/Player/TimeManager.h"


QUARN_REGISTER_CLASS(TimeManager, TimeManager, nullptr, nullptr, nullptr)

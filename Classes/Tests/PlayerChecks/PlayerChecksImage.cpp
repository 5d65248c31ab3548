/*
 * Registers the image through its class getter, whose result is not needed.
 */
#include "Classes/Tests/PlayerChecks/PlayerChecksImage.h"

#include "Classes/Tests/PlayerChecks/PlayerChecks.h"

void RegisterPlayerChecksImage()
{
    PlayerChecks::GetPlayerChecksClasses();
}

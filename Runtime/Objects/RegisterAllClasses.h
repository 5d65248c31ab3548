// Start-up driver that adds the registration record of every native class.
#pragma once

/// Adds one registration record per native class, in ascending ClassID order.
void RegisterAllClasses();

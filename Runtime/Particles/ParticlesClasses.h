// The particle library's class list, called by the class driver.
#pragma once

void RegisterParticlesClasses();

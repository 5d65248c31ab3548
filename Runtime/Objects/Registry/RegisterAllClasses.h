// The class driver and the object model's own classes. Every library that defines native classes lists their
// registration records in one function of its own; the program installs a driver that runs the lists of every
// library it links, and engine start-up runs the driver through RegisterAllClasses.
#pragma once

/// Installs the function that adds the registration record of every native class of the program; null
/// removes it.
void SetClassDriver(void (*driver)());
/// Runs the installed class driver; nothing without one. The records are kept by ClassID, so the order in
/// which the lists add them does not matter.
void RegisterAllClasses();

/// Adds the records of the object model's classes.
void RegisterObjectModelClasses();

// The scripting layer's native classes and its services to the object model.
#pragma once

/// Adds the records of the scripting classes (TextAsset, MonoBehaviour, MonoScript, MonoManager), installs
/// the bridge as the object model's scripting services, so that the classes' objects are answered for, and
/// installs the persistent manager's read-ahead of script components.
void RegisterScriptingClasses();

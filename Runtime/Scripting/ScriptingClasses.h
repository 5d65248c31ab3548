// The scripting layer's native classes and its services to the object model.
#pragma once

/// Adds the records of the scripting classes (TextAsset, MonoBehaviour, MonoScript, MonoManager) and installs
/// the bridge as the object model's scripting services, so that the classes' objects are answered for.
void RegisterScriptingClasses();

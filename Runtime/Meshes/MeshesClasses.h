// The native classes of the meshes library.
#pragma once

/// Adds the registration records of the meshes library's classes.
void RegisterMeshesClasses();

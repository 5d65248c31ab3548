// The bindings of the managed mesh and mesh filter classes.
#pragma once

/// Registers the "QuarnEngine.Mesh::" and "QuarnEngine.MeshFilter::" bindings.
void RegisterMeshBindings();

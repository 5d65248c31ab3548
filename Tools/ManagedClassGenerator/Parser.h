// Reads a declaration file, a small C#-like subset:
//
//   image "Game.dll";                 the managed image the file declares (one per file)
//   cpp namespace game;               the C++ namespace of the generated structs
//   include "Game/Native.h";          a C++ header the generated header includes
//   import "Engine.decl";             another image's declarations (beside this file), known by name; a file
//                                     of the same image is a family of this one, emitted with it
//   namespace Game { ... }            managed namespaces, nestable
//   [Serializable] abstract class Shape : Base, IFace { ... }    also struct, interface, static class, sealed
//   enum Color : byte { Red = 1, Green }
//   delegate int Transform(int value);
//   class Box<T> { public T value; }  and  instantiate Box<int>;   generic definitions and their instances
//   [Cpp("::Existing")] class X { [Cpp("member")] int m; }       an existing C++ struct and member names
// Members: fields (`public static readonly int count;`), methods with public, private, protected, internal,
// static, virtual, override, abstract, sealed, new; `out`/`ref` parameters; `Name();` constructors and
// `static Name();` static constructors; `[InternalCall] extern` methods bound through the internal-call
// table when sealed, under the full name their signature gives (`[InternalCall("Ns.C::M(System.Int32)")]`
// states it, checked), each with a C++ call that raises when nothing is bound: `c->M(...)` on an object,
// `C::M(c, ...)` for one that may be null or destroyed, `C::M(...)` for a static call; a method bound (`= M`)
// to an internal call of its class forwards to it, value types by address; `= Other` binds a method to another
// C++ member, `= ::ns::Function` to a free function. Without a binding a method's C++ member takes its managed
// name, overloads included; overloads whose C++ parameters coincide add their parameter types
// (`Sum_SingleArray`). Other attributes name attribute classes (`[Marker]` finds MarkerAttribute or Marker).
#pragma once

#include <string>

#include "Tools/ManagedClassGenerator/Declarations.h"

namespace mcg
{
/// Parses the text; false with a message "path:line: ..." in `error` on the first fault.
bool ParseDeclarations(const std::string& path, const std::string& text, DeclarationFile& file, std::string& error);
} // namespace mcg

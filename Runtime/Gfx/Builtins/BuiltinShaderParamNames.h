// The four tables of built-in shader parameter names and the registry that finds a name's table index.
#pragma once

inline constexpr int kBuiltinInstanceMatrixCount = 6;
inline constexpr int kBuiltinVectorCount = 118;
inline constexpr int kBuiltinMatrixCount = 17;
inline constexpr int kBuiltinTextureCount = 24;

/// The text of a table entry; null for an index outside the table.
const char* GetBuiltinInstanceMatrixName(int index);
const char* GetBuiltinMatrixName(int index);
const char* GetBuiltinVectorName(int index);
const char* GetBuiltinTextureName(int index);

/// Exact (case-sensitive) lookup, aliases included; `index` (when not null) receives the table index.
/// A miss returns false and leaves `index` untouched. Builds the registry on first use.
bool FindBuiltinInstanceMatrix(const char* name, int* index);
bool FindBuiltinMatrix(const char* name, int* index);
bool FindBuiltinVector(const char* name, int* index);
bool FindBuiltinTexture(const char* name, int* index);
/// The table index of a name, or -1 for a miss.
int GetBuiltinMatrixIndex(const char* name);
int GetBuiltinVectorIndex(const char* name);

/// Builds the sorted lookup arrays (nothing when they exist) and frees them. Thread-safe.
void InitializeBuiltinParamRegistry();
void CleanupBuiltinParamRegistry();

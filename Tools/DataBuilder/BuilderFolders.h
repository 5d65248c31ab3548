// BuilderFolders: the folders the data builder writes into.
#pragma once

#include <string>

/// Makes the folder `path` (its parent must exist); true when it exists afterwards, else logs and returns false.
bool MakeBuilderFolder(const std::string& path);

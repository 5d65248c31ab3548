// The kind tables of the six script-field transfer kinds.
#pragma once

#include "Runtime/Scripting/Fields/ScriptFieldCommand.h"

const ScriptKindTable& GetWriteKindTable();
const ScriptKindTable& GetReadKindTable();
const ScriptKindTable& GetSwappedReadKindTable();
const ScriptKindTable& GetTypeTreeKindTable();
const ScriptKindTable& GetTolerantReadKindTable();
const ScriptKindTable& GetRemapKindTable();

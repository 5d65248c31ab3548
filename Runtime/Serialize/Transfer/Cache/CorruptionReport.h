// The report every block reader gives when a read leaves the data it may read or the file fails it.
#pragma once

/// Logs "The file '<path>' is corrupted! ..." as a non-fatal error.
void ReportCorruptedFile(const char* pathName);

#pragma once

#include "helper/FilePath.h"

#include <string>

// How many debug logs a log folder keeps, this run's included.
constexpr int kDebugLogsKept = 20;

// Removes the oldest debug logs ("OrliskDebugFile-<seconds>.txt") from folder so that at
// most keep remain, counting the file named currentName (this run's log, which need not
// exist yet) as the newest and never removing it. Age is the number in the name; other
// files, including names whose middle is not a number, are left alone. Returns how many
// files were removed. It makes no log entries: it runs while the log is being created.
int pruneDebugLogs(const FilePath& folder, const std::wstring& currentName, int keep);

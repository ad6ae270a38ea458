// Replacing a file whole: the new bytes go to a temporary file in the same
// folder, which is flushed to disk and then renamed over the old file, so the
// old file stays whole until the new one is complete.
#pragma once
#include <string>

// Writes the bytes to `temp`, flushed and synced. On failure the temporary file
// is removed and `error` says what went wrong.
bool file_write_synced(const std::string& temp, const void* data, size_t size, std::string& error);

// Renames `temp` over `path` and syncs the folder. On failure the temporary file
// is removed and `error` says what went wrong.
bool file_commit(const std::string& temp, const std::string& path, std::string& error);

// Both steps.
bool file_replace(const std::string& path, const std::string& temp, const void* data, size_t size,
                  std::string& error);

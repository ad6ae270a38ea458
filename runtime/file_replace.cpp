#include "runtime/file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

bool fail(std::string& error, const std::string& what) {
    error = what + ": " + std::strerror(errno);
    return false;
}

void sync_folder_of(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

bool file_write_synced(const std::string& temp, const void* data, size_t size, std::string& error) {
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return fail(error, "cannot create " + temp);
    bool ok = std::fwrite(data, 1, size, f) == size || fail(error, "short write to " + temp);
    ok = ok && (std::fflush(f) == 0 || fail(error, "flush of " + temp + " failed"));
    ok = ok && (fsync(fileno(f)) == 0 || fail(error, "sync of " + temp + " failed"));
    bool closed = std::fclose(f) == 0;
    ok = ok && (closed || fail(error, "close of " + temp + " failed"));
    if (!ok) std::remove(temp.c_str());
    return ok;
}

bool file_commit(const std::string& temp, const std::string& path, std::string& error) {
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        fail(error, "cannot rename " + temp + " to " + path);
        std::remove(temp.c_str());
        return false;
    }
    sync_folder_of(path);
    return true;
}

bool file_replace(const std::string& path, const std::string& temp, const void* data, size_t size,
                  std::string& error) {
    return file_write_synced(temp, data, size, error) && file_commit(temp, path, error);
}

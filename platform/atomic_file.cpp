/*
 * Replaces files and folders through renames, with the new contents complete before they take the
 * old name. write_file_atomically opens the parent folder and hands its descriptor to
 * write_file_atomically_at, which creates, fills and renames the temporary file relative to that
 * descriptor. The failing steps report through errno, which is read only when the message is
 * built, so cleanup calls in between must save and restore it.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace kc {

namespace {

bool write_all(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    // A write may take fewer bytes than asked: with 10 left and 4 written, p moves on by 4 and the
    // loop goes round for the other 6.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Writes, fsyncs and closes `fd`; on failure says which step failed.
const char* finish_temp(int fd, std::string_view bytes) {
    if (!write_all(fd, bytes)) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return "write";
    }
    bool synced = ::fsync(fd) == 0;
    int sync_errno = errno;
    // Closes even after a failed fsync, so the descriptor is not leaked; close may overwrite
    // errno, so the fsync error is put back and the first failure is the one reported.
    bool closed = ::close(fd) == 0;
    if (!synced) errno = sync_errno;
    if (!synced) return "fsync";
    if (!closed) return "close";
    return nullptr;
}

}  // namespace

bool write_file_atomically(const std::filesystem::path& file, std::string_view bytes, std::string* error) {
    // A bare name such as "save.txt" has no parent path and is written in the current folder.
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        if (error) *error = "create a temporary file beside " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    bool written = write_file_atomically_at(folder, file.filename().string(), bytes, file.string(), error);
    ::close(folder);
    return written;
}

void sync_folder(const std::filesystem::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool exchange_folders(const std::filesystem::path& fresh, const std::filesystem::path& dir, std::string* error) {
    namespace fs = std::filesystem;
    auto fail = [&] {
        if (error)
            *error = "cannot put " + fresh.string() + " in place of " + dir.string() + ": " + std::strerror(errno);
        return false;
    };
    std::error_code ec;
    // symlink_status looks at a link itself, so a dangling link at `dir` counts as existing and is
    // exchanged, not taken for a free name.
    if (!fs::exists(fs::symlink_status(dir, ec))) return ::rename(fresh.c_str(), dir.c_str()) == 0 || fail();
#ifdef RENAME_EXCHANGE
    if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, dir.c_str(), RENAME_EXCHANGE) == 0) return true;
    // These two errors mean the exchange is not supported here; any other is a real failure, and
    // nothing has moved yet.
    if (errno != EINVAL && errno != ENOSYS) return fail();
#endif
    // No exchange on this file system: two renames, the old folder aside for a moment.
    const fs::path old = fresh.string() + "-old";
    if (::rename(dir.c_str(), old.c_str()) != 0) return fail();
    bool in_place = ::rename(fresh.c_str(), dir.c_str()) == 0;
    if (in_place && ::rename(old.c_str(), fresh.c_str()) == 0) return true;
    int saved = errno;
    // Undone in reverse order: the new folder leaves the name `dir` first, which frees it for the
    // old one.
    if (in_place) ::rename(dir.c_str(), fresh.c_str());
    ::rename(old.c_str(), dir.c_str());
    errno = saved;
    return fail();
}

bool write_file_atomically_at(int folder, const std::string& name, std::string_view bytes, const std::string& shown,
                              std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + std::strerror(errno);
        return false;
    };
    // A name of its own for every write, so that two programs (or threads)
    // saving the same file at once never write into each other's temporary file.
    static std::atomic<unsigned> writes{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = name + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(writes++);
        // O_EXCL refuses a name already taken, and EEXIST then moves on to the next number; any
        // other error would only repeat, so it ends the loop.
        fd = ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail("create a temporary file beside " + shown);
    ::fchmod(fd, 0644);
    if (const char* failed = finish_temp(fd, bytes)) {
        int saved = errno;
        ::unlinkat(folder, temp.c_str(), 0);
        errno = saved;
        return fail(failed + std::string(" a temporary file beside ") + shown);
    }
    // Comes after the fsync in finish_temp, so that a crash cannot leave the final name on
    // contents that never reached the disk.
    if (::renameat(folder, temp.c_str(), folder, name.c_str()) != 0) {
        int saved = errno;
        ::unlinkat(folder, temp.c_str(), 0);
        errno = saved;
        return fail("rename a temporary file to " + shown);
    }
    ::fsync(folder);
    return true;
}

}  // namespace kc

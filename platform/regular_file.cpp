/*
 * Opens and reads files that must be plain ones, refusing directories, FIFOs and devices. Both
 * other functions go through open_regular_file, which checks the type on the open descriptor, so
 * the file checked is the file read. Failure comes back as -1, null or nullopt, with the reason in
 * why if given.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kc {

int open_regular_file(const std::filesystem::path& file, std::string* why) {
    // O_NONBLOCK only so that open() returns at once on a FIFO; it is taken
    // off again, since it means nothing for a plain file.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (why) *why = std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (why) *why = "it is not a plain file";
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::FILE* fopen_regular_file(const std::filesystem::path& file, std::string* why) {
    int fd = open_regular_file(file, why);
    if (fd < 0) return nullptr;
    // On success the stream owns fd, and fclose closes it.
    std::FILE* in = ::fdopen(fd, "rb");
    if (!in) {
        // errno is read before close, which may overwrite it.
        if (why) *why = std::strerror(errno);
        ::close(fd);
    }
    return in;
}

std::optional<std::string> read_regular_file(const std::filesystem::path& file, std::size_t limit, std::string* why) {
    int fd = open_regular_file(file, why);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && std::size_t(st.st_size) > limit) {
        if (why) *why = std::to_string(st.st_size) + " bytes, more than the " + std::to_string(limit) + " allowed";
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(std::size_t(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data arrived, so it is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (why) *why = std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        // The file can grow after fstat, so the limit is checked before each append: with a limit
        // of 100 and 90 bytes held, 10 more pass and 11 are refused.
        if (bytes.size() + std::size_t(n) > limit) {
            if (why) *why = "more than the " + std::to_string(limit) + " bytes allowed";
            ::close(fd);
            return std::nullopt;
        }
        bytes.append(buffer, std::size_t(n));
    }
    ::close(fd);
    return bytes;
}

}  // namespace kc

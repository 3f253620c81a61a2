/*
 * Writes a page so that it replaces the file at a path in one step, and tells whether standard
 * output is that same file. The Windows build works with wide-character paths and handles; the
 * POSIX build uses mkstemp, file descriptors and errno. Each write goes to a temporary file beside
 * the target, is forced to the disk, and then is moved over the target. A failure returns a
 * message and a success returns nothing. Closers release handles on every early return; where code
 * closes a handle itself, it marks the field invalid so the closer does not close it a second
 * time.
 */
#include "output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tv::tvdir {

namespace {

#ifdef _WIN32

std::wstring wide(const std::string &utf8) {
    // The first call, with no output buffer, measures the length in UTF-16 units; the second call
    // fills a string of exactly that length.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

struct HandleCloser {
    explicit HandleCloser(HANDLE h) : handle(h) {}
    HANDLE handle;
    ~HandleCloser() {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
    // Copying is deleted so that only one closer owns a handle and closes it once.
    HandleCloser(const HandleCloser &) = delete;
    HandleCloser &operator=(const HandleCloser &) = delete;
};

std::string windows_error(const std::string &what) {
    // GetLastError must be read before any other call can change it, which is why callers build
    // this message before they clean up.
    return what + ": Windows error " + std::to_string(GetLastError());
}

#else

std::string failed(const std::string &what, int error) {
    return what + ": " + std::strerror(error);
}

struct FdCloser {
    explicit FdCloser(int descriptor) : fd(descriptor) {}
    int fd;
    ~FdCloser() {
        if (fd >= 0)
            close(fd);
    }
    FdCloser(const FdCloser &) = delete;
    FdCloser &operator=(const FdCloser &) = delete;
};

// The folder part of a path, "." when it has none.
std::string folder_of(const std::string &path) {
    // For "a/b.htm" this gives "a", for "/b.htm" it gives "/", and for "b.htm" it gives ".".
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

#endif

} // namespace

#ifdef _WIN32

std::optional<std::string> write_atomically(const std::string &path, std::string_view bytes) {
    const std::string temporary = path + ".tvdir-" + std::to_string(GetCurrentProcessId()) + ".tmp";
    {
        // CREATE_NEW fails if the temporary name already exists, so no other file is overwritten;
        // share mode 0 keeps others out while the file is written.
        HandleCloser file{CreateFileW(wide(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr)};
        if (file.handle == INVALID_HANDLE_VALUE)
            return windows_error("cannot create " + temporary);
        std::size_t written = 0;
        while (written < bytes.size()) {
            DWORD done = 0;
            // WriteFile takes a DWORD count, so a large page is written in chunks of at most 1
            // GiB; a call that writes 0 bytes counts as a failure, so the loop cannot spin.
            const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 30));
            if (!WriteFile(file.handle, bytes.data() + written, chunk, &done, nullptr) || done == 0) {
                const std::string why = windows_error("cannot write " + temporary);
                // The file was opened with no sharing, so it is closed before it is deleted.
                CloseHandle(file.handle);
                file.handle = INVALID_HANDLE_VALUE;
                DeleteFileW(wide(temporary).c_str());
                return why;
            }
            written += done;
        }
        if (!FlushFileBuffers(file.handle)) {
            const std::string why = windows_error("cannot write " + temporary);
            CloseHandle(file.handle);
            file.handle = INVALID_HANDLE_VALUE;
            DeleteFileW(wide(temporary).c_str());
            return why;
        }
    }
    // The closing brace above has already closed the handle. MOVEFILE_WRITE_THROUGH makes the call
    // return only after the move has reached the disk.
    if (!MoveFileExW(wide(temporary).c_str(), wide(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const std::string why = windows_error("cannot replace " + path);
        DeleteFileW(wide(temporary).c_str());
        return why;
    }
    return std::nullopt;
}

bool standard_output_is(const std::string &path) {
    // Only a disk file can be the page; a console or a pipe gives false.
    const auto out = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout)));
    BY_HANDLE_FILE_INFORMATION out_info{};
    if (out == INVALID_HANDLE_VALUE || GetFileType(out) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(out, &out_info))
        return false;
    // Access 0 opens the file only to read its attributes, and the wide sharing lets this open
    // succeed while others hold the file.
    HandleCloser file{CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    BY_HANDLE_FILE_INFORMATION info{};
    if (file.handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(file.handle, &info))
        return false;
    // The volume serial number and the file index identify a file whatever name it is reached by.
    return info.dwVolumeSerialNumber == out_info.dwVolumeSerialNumber &&
           info.nFileIndexHigh == out_info.nFileIndexHigh && info.nFileIndexLow == out_info.nFileIndexLow;
}

#else

std::optional<std::string> write_atomically(const std::string &path, std::string_view bytes) {
    const std::string folder = folder_of(path);
    // mkstemp replaces the XXXXXX in place. The file stands in the target's folder, so the rename
    // stays on one filesystem.
    std::string temporary = path + ".tvdir-XXXXXX";
    FdCloser file{mkstemp(temporary.data())};
    if (file.fd < 0)
        return failed("cannot create a temporary file in " + folder, errno);
    const auto give_up = [&](const std::string &what) {
        // errno is saved before unlink can change it.
        const int error = errno;
        unlink(temporary.c_str());
        return failed(what, error);
    };
    // mkstemp makes the file readable by its owner only; a page is usually published by another
    // user (the web server), so it keeps the old page's permissions, or gets those of a new file.
    struct stat old {};
    mode_t mode = 0;
    if (stat(path.c_str(), &old) == 0) {
        // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type bits.
        mode = old.st_mode & 07777;
    } else {
        // umask can only be read by setting it, so it is set back at once. With a umask of 022,
        // the mode is 0666 & ~022 = 0644.
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (fchmod(file.fd, mode) != 0)
        return give_up("cannot set the permissions of " + temporary);
    for (std::size_t written = 0; written < bytes.size();) {
        const ssize_t done = write(file.fd, bytes.data() + written, bytes.size() - written);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return give_up("cannot write " + temporary);
        written += static_cast<std::size_t>(done);
    }
    if (fsync(file.fd) != 0)
        return give_up("cannot write " + temporary);
    // close can report a write error that was deferred, so it is checked like the writes; the fd
    // is then marked closed so the closer does not close it again.
    if (close(file.fd) != 0) {
        file.fd = -1;
        return give_up("cannot write " + temporary);
    }
    file.fd = -1;
    if (rename(temporary.c_str(), path.c_str()) != 0)
        return give_up("cannot replace " + path);
    // The rename itself lasts once the folder is on the disk.
    FdCloser dir{open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    // By this point the page is already in place, so a folder that cannot be opened or synced is
    // not reported.
    if (dir.fd >= 0)
        fsync(dir.fd);
    return std::nullopt;
}

bool standard_output_is(const std::string &path) {
    struct stat out {};
    struct stat file {};
    // Only a regular file can match, and a match needs the same device and the same inode.
    return fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode) && stat(path.c_str(), &file) == 0 &&
           out.st_dev == file.st_dev && out.st_ino == file.st_ino;
}

#endif

} // namespace tv::tvdir

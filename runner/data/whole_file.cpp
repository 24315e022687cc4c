/*
 * Turns script file names into paths through the sandbox, then reads, writes, tests or deletes the
 * file found there. The functions that take a name map it first, and an empty path counts as no
 * file; the underscore functions below them do the disk work on a path. A write passes through a
 * temporary file in the target's folder: _WriteTemp fills and syncs it, then _CommitTemp renames
 * it over the target and syncs the folder, in that order. A temporary left by an interrupted write
 * is known by its name alone, which is how Files_RemoveStaleTemporaries finds it.
 */
#include "runner/data/whole_file.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runner/core/console.h"
#include "runner/data/sandbox.h"

namespace {

bool Exists(const std::string& path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

// Whether a mapped name is there: the sandbox's walk of it has told already, unless it decided
// the name another way.
bool Exists(const std::string& path, FilePresence presence)
{
    if (presence == FilePresence::kUnknown) return Exists(path);
    return !path.empty() && presence == FilePresence::kPresent;
}

// The mapped name in destination (as _GetSaveFileName stores it) when the file is there.
bool StoreExisting(char* destination, int size, const std::string& path, FilePresence presence)
{
    if (!Exists(path, presence)) return false;
    // A size of 0 or less stores nothing, yet the answer is still true for a file that is there. A
    // long path is cut: with size 8 and a path of 10 characters, 7 are copied and the zero goes to
    // index 7.
    if (size > 0) {
        const size_t n = std::min(path.size(), static_cast<size_t>(size - 1));
        std::memcpy(destination, path.data(), n);
        destination[n] = '\0';
    }
    return true;
}

}  // namespace

// Makes each level in turn, since mkdir creates one at a time: "/a/b" gives mkdir of "/a", then
// "/a/b". The search starts at i + 1 to step past the slash that ended the previous level.
bool ForceDirectories(const std::string& folder)
{
    if (folder.empty()) return false;
    std::string path;
    size_t i = 0;
    while (i < folder.size()) {
        size_t j = folder.find('/', i + 1);
        if (j == std::string::npos) j = folder.size();
        path = folder.substr(0, j);
        if (!path.empty() && path != "/" && mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
        i = j;
    }
    // EEXIST is accepted above even when the existing name is a plain file, so the final answer
    // comes from what is really at the path.
    struct stat st;
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void EnsureDirectoryIsCreated(const char* path)
{
    if (!path) return;
    const char* cut = std::strrchr(path, '\\');
    if (!cut) cut = std::strrchr(path, '/');
    // No separator, or only a leading one as in "/name", leaves no folder to make.
    if (!cut || cut == path) return;
    ForceDirectories(std::string(path, cut - path));
}

namespace LoadSave {

bool SaveFileExists(const char* name)
{
    // One mapping yields both the path and whether it is there, so the file need not be looked up
    // again unless the presence is unknown.
    FilePresence presence;
    const std::string path = SaveFileName(name, &presence);
    return Exists(path, presence);
}

bool BundleFileExists(const char* name)
{
    FilePresence presence;
    const std::string path = BundleFileName(name, &presence);
    return Exists(path, presence);
}

bool ExistingSaveFileName(char* destination, int size, const char* name)
{
    FilePresence presence;
    const std::string path = SaveFileName(name, &presence);
    return StoreExisting(destination, size, path, presence);
}

bool ExistingBundleFileName(char* destination, int size, const char* name)
{
    FilePresence presence;
    const std::string path = BundleFileName(name, &presence);
    return StoreExisting(destination, size, path, presence);
}

// An empty file gives a one-byte block and length 0, while null means the file could not be read;
// _ReadFilePart answers null for both.
uint8_t* _ReadFile(const char* path, int* length)
{
    if (length) *length = 0;
    if (!path || !*path) return nullptr;
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        dbg_csol->Output("_ReadFile : %s %s\n", path, std::strerror(errno));
        dbg_csol->Output("filename is %s\n", path);
        return nullptr;
    }
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    // The limit keeps the length within an int, with room for the added zero byte.
    if (size < 0 || size > 0x7ffffffe) {
        std::fclose(f);
        return nullptr;
    }
    auto* block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size) + 1));
    if (!block) {
        std::fclose(f);
        return nullptr;
    }
    size_t done = 0;
    while (done < static_cast<size_t>(size)) {
        size_t n = std::fread(block + done, 1, static_cast<size_t>(size) - done, f);
        if (n == 0) break;
        done += n;
    }
    // A short read is not a failure: the caller gets what arrived, and the length counts only
    // those bytes.
    if (done < static_cast<size_t>(size)) dbg_csol->Output("read underflow detected\n");
    std::fclose(f);
    block[done] = 0;
    if (length) *length = static_cast<int>(done);
    return block;
}

uint8_t* _ReadFilePart(const char* path, int64_t offset, int64_t most, int* length)
{
    if (length) *length = 0;
    if (!path || !*path || most <= 0) return nullptr;
    // Not blocking: a pipe in a file's place must not hold the game until someone writes to it.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    // The check is made on the open descriptor, so it describes the very file that is read. It
    // also rules out size 0, which the clamp below needs for a valid range.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        close(fd);
        return nullptr;
    }
    // For a 100-byte file, offset 250 becomes 99 and at most 1 byte is read; a negative offset
    // becomes 0.
    const int64_t from = std::clamp<int64_t>(offset, 0, st.st_size - 1);
    const int64_t want = std::min<int64_t>({most, st.st_size - from, 0x7ffffffe});
    auto* block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(want) + 1));
    if (!block) {
        close(fd);
        return nullptr;
    }
    int64_t done = 0;
    while (done < want) {
        ssize_t n = pread(fd, block + done, static_cast<size_t>(want - done), from + done);
        if (n < 0 && errno == EINTR) continue;
        // A file that shrank after the size was taken ends the loop early, and the length reports
        // the smaller count.
        if (n <= 0) break;
        done += n;
    }
    close(fd);
    block[done] = 0;
    if (length) *length = static_cast<int>(done);
    return block;
}

uint8_t* ReadSaveFilePart(const char* name, int64_t offset, int64_t most, int* length)
{
    std::string path = SaveFileName(name);
    return _ReadFilePart(path.c_str(), offset, most, length);
}

uint8_t* ReadBundleFilePart(const char* name, int64_t offset, int64_t most, int* length)
{
    std::string path = Files_ReadableAsWritten(name);
    if (!Exists(path)) path = BundleFileName(name);
    return _ReadFilePart(path.c_str(), offset, most, length);
}

uint8_t* ReadSaveFile(const char* name, int* length)
{
    std::string path = SaveFileName(name);
    return _ReadFile(path.c_str(), length);
}

uint8_t* ReadBundleFile(const char* name, int* length)
{
    // A file under the name as written keeps its case, but only inside the game's folder.
    std::string path = Files_ReadableAsWritten(name);
    if (Exists(path)) return _ReadFile(path.c_str(), length);
    path = BundleFileName(name);
    return _ReadFile(path.c_str(), length);
}

namespace {

std::string FolderOf(const std::string& path)
{
    // "save/a.txt" gives "save", "a.txt" gives ".", and "/a.txt" gives "/".
    size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? "." : cut == 0 ? "/" : path.substr(0, cut);
}

// A rename is only on disk once the folder that holds the name is.
void SyncFolder(const std::string& path)
{
    int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The rename has already taken effect by now, so a failure here is not reported.
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

// A fresh name beside the file, created exclusively: never an existing file (a game's own
// "name.tmp" included) and never through a link.
int _OpenTemp(const std::string& path, std::string* temp)
{
    // The temporary shares the target's folder so that the rename stays within one file system.
    // The folder part keeps its slash, and a bare name gets an empty one.
    size_t cut = path.find_last_of('/');
    std::string folder = cut == std::string::npos ? "" : path.substr(0, cut + 1);
    std::string leaf = cut == std::string::npos ? path : path.substr(cut + 1);
    std::string name = folder + "." + leaf + kTempMark + "XXXXXX";
    // mkostemp writes the chosen characters over the six X's, so it needs a writable, terminated
    // buffer.
    std::vector<char> buf(name.begin(), name.end());
    buf.push_back(0);
    int fd = mkostemp(buf.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    // mkostemp creates the file readable by its owner alone, and the rename would carry that mode
    // to the target.
    fchmod(fd, 0644);
    *temp = buf.data();
    return fd;
}

// On success the file is closed and temp holds its name, which the caller must pass to _CommitTemp
// or unlink. On failure no temporary stays behind.
bool _WriteTemp(const std::string& path, const void* data, int length, std::string* temp)
{
    if (path.empty() || length < 0) return false;
    int fd = _OpenTemp(path, temp);
    if (fd < 0) {
        dbg_csol->Output("_WriteFile %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    const auto* p = static_cast<const uint8_t*>(data);
    size_t left = static_cast<size_t>(length);
    bool ok = true;
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop moves on by what was accepted.
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data must be on disk before the rename makes it the file.
    if (ok && fsync(fd) != 0) ok = false;
    // The descriptor is closed even after a failed write, and an error reported by close also
    // fails the whole write.
    if (close(fd) != 0) ok = false;
    if (!ok) {
        dbg_csol->Output("_WriteFile %s: %s\n", path.c_str(), std::strerror(errno));
        unlink(temp->c_str());
    }
    return ok;
}

bool _CommitTemp(const std::string& temp, const std::string& path)
{
    // rename replaces the target in one step, so a reader sees either the old file or the new one.
    // If it fails, the old file remains.
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        dbg_csol->Output("_WriteFile %s: %s\n", path.c_str(), std::strerror(errno));
        unlink(temp.c_str());
        return false;
    }
    SyncFolder(path);
    return true;
}

bool _WriteFile(const char* path, const void* data, int length)
{
    if (!path || !*path) return false;
    std::string temp;
    return _WriteTemp(path, data, length, &temp) && _CommitTemp(temp, path);
}

bool WriteFile(const char* name, const void* data, int length, int)
{
    std::string path = SaveFileName(name);
    if (path.empty()) return false;
    // The folder must exist first, because the temporary is created in it.
    EnsureDirectoryIsCreated(path.c_str());
    return _WriteFile(path.c_str(), data, length);
}

bool RemoveSaveFile(const char* name)
{
    std::string path = SaveFileName(name);
    return !path.empty() && std::remove(path.c_str()) == 0;
}

}  // namespace LoadSave

bool Files_IsTemporaryName(const std::string& leaf)
{
    const size_t mark = std::strlen(kTempMark);
    // The size test requires at least one character of the original name and runs first, so the
    // subtraction after it cannot wrap. The last six characters are the random ones and are not
    // compared.
    return leaf.size() > 1 + mark + 6 && leaf[0] == '.' && leaf.compare(leaf.size() - 6 - mark, mark, kTempMark) == 0;
}

namespace {

int RemoveIfStale(const char* path, const struct stat* st, int type, struct FTW* at)
{
    // at->base is where the leaf starts within path. Returning 0 keeps the walk going, even when
    // an unlink fails.
    if (type == FTW_F && S_ISREG(st->st_mode) && Files_IsTemporaryName(path + at->base)) unlink(path);
    return 0;
}

}  // namespace

// Must not run during a write: the temporary in use has the same form of name and would be
// removed, making its rename fail.
void Files_RemoveStaleTemporaries()
{
    if (g_pSavePrePend.empty()) return;
    // Links are not followed: only the save folder's own files are touched.
    nftw(g_pSavePrePend.c_str(), RemoveIfStale, 16, FTW_PHYS);
}

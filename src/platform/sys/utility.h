// Utility calls: timer, application folder, files, launching programs.
#pragma once
#include <string>
#include <sys/types.h>

// Seconds since an arbitrary start, monotonic, with sub-millisecond resolution.
double Timer();

// ---- Folders ----
// The program's name, set once at start ("Calvendor_VX" or "Marvilette"); it names the
// writable application folder. Default "Calvendor_VX".
void SetProgramName(const std::string& name);
std::string ProgramName();
// The writable application folder $XDG_DATA_HOME/<program> (~/.local/share/<program> when
// XDG_DATA_HOME is unset), created when missing; ends without a separator.
std::string ProgramDataFolder();
// The same folder under the settings module's name.
std::string AppDataFolder();
// The folder of the running executable.
std::string ExecutableFolder();

// ---- Files ---- (0 on success, negative on failure)
int FileExists(const char* path, long long* size);  // 1 exists, 0 not; size may be null
int GetFileSize(const char* path, long long* size);
int GetFileDate(const char* path, int* month, int* day, int* year);
int GetFileTime(const char* path, int* hours, int* minutes, int* seconds);
// Copies a regular file (at most 64 MiB) through WriteFileAtomically: the target is
// whole or untouched.
int CopyFile(const char* source, const char* target);
int DeleteFile(const char* path);
int RenameFile(const char* existing, const char* newName);
int MakeDir(const char* path);  // parents too; an existing folder is success
// Writes data to path through a temporary file beside it ("<path>.XXXXXX"), renamed
// into place only once every write, the sync and the size were checked: on any
// failure (a full disk among them) the old file stays byte for byte and no
// temporary file is left. A link is written through to its target; a folder or
// device in the place of the file is refused. 0 when written, -1 otherwise.
// A file the user may not write (its owner made it read-only) is refused and kept.
int WriteFileAtomically(const std::string& path, const std::string& data);
// The same writer for a file that must not replace one: 0 when written, 1 when a file
// was there already (or came meanwhile) and was left exactly as it is, -1 on failure.
int WriteFileIfAbsent(const std::string& path, const std::string& data);
// The system calls through which the writer writes and syncs its temporary
// file; a null field is the system's own. Tests put a disk that fails a write or a
// sync, or keeps less than it was given, in the system's place.
struct FileWriterCalls {
    ssize_t (*write)(int fd, const void* bytes, size_t count) = nullptr;
    int (*sync)(int fd) = nullptr;
};
void SetFileWriterCalls(const FileWriterCalls& calls);
// Reads at most `max` bytes of a regular file into `bytes`. Anything else in its
// place (a named pipe, a device, a folder) is refused without waiting on it: it is
// checked before it is opened, opened without blocking and checked again before a
// byte is read. 0 when read,
// -1 when it cannot be opened, is no regular file or fails to read.
int ReadRegularFile(const char* path, size_t max, std::string* bytes);

// ---- Programs, documents, web pages ----
// Starts a program without a shell: the command line is split into program and
// arguments (quotes group). A trailing ".exe" that does not exist is dropped and
// backslashes become slashes. Returns 0 when started.
int LaunchExecutable(const char* commandLine);

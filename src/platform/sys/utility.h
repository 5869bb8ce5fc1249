// Utility calls: delays, timers, application folder, files, launching programs.
#pragma once
#include <string>

// Waits for the given seconds. On the window thread the windows keep painting (refreshes
// and posted drawing run), but no user input, timer tick, deferred call or other callback of
// the program runs in the middle of the wait. On any other thread it simply sleeps.
void Delay(double seconds);
// Seconds since an arbitrary start, monotonic, with sub-millisecond resolution.
double Timer();

// ---- Folders ----
// The program's name, set once at start ("Calvendor_VX" or "Marvilette"); it names the
// writable application folder. Default "Calvendor_VX".
void SetProgramName(const std::string& name);
std::string ProgramName();
// The writable application folder $XDG_DATA_HOME/<program> (the settings module's
// AppDataFolder is meant to answer this) (~/.local/share/<program> when
// XDG_DATA_HOME is unset), created when missing; ends without a separator.
std::string ProgramDataFolder();
// The settings module's name for the same folder (defined there, src/app/ConfigAppli.cpp).
std::string AppDataFolder();
// The folder of the running executable.
std::string ExecutableFolder();
// A read-only resource (bitmap, help file, template): beside the executable, then the
// install's share folder, then $ZRN_RESOURCE_DIR; empty when not found.
std::string FindResourceFile(const std::string& relativeName);

// ---- Files ---- (0 on success, negative on failure)
int FileExists(const char* path, long long* size);  // 1 exists, 0 not; size may be null
int GetFileSize(const char* path, long long* size);
int GetFileDate(const char* path, int* month, int* day, int* year);
int GetFileTime(const char* path, int* hours, int* minutes, int* seconds);
// Copies through a temporary file renamed into place: the target is whole or untouched.
int CopyFile(const char* source, const char* target);
int DeleteFile(const char* path);
int RenameFile(const char* existing, const char* newName);
int MakeDir(const char* path);  // parents too; an existing folder is success
// Writes data to path through a temporary file renamed into place.
int WriteFileAtomically(const std::string& path, const std::string& data);

// ---- Programs, documents, web pages ----
// Starts a program without a shell: the command line is split into program and
// arguments (quotes group). A trailing ".exe" that does not exist is dropped and
// backslashes become slashes. Returns 0 when started.
int LaunchExecutable(const char* commandLine);
// Opens a document with the desktop's default handler; 0 when handed over.
int OpenDocument(const char* path);
// Opens an http/https/mailto address in the desktop's handler; other schemes are refused.
int OpenUrl(const char* url);

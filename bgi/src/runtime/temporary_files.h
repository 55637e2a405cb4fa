// The temporary files that every writer makes beside the file it replaces (pictures, snapshots,
// recordings, BMP and PDF files). None is left behind by this process when it is ended by a
// catchable signal while one is being written: the signal removes them before it ends the
// program as it would have. One left by a process that could not clean up (SIGKILL, a crash,
// a power cut) is removed by the next temporary file made in the same folder, once no process
// of that number runs any more on this system.
#pragma once

#include <sys/types.h>

#include <string>

namespace rastelle {

// A temporary file being written: its descriptor and name, and where the signal handler keeps
// its name (-1 when all places were taken; it is then only not removed by a signal).
struct TemporaryFile {
  int fd = -1;
  std::string name;
  int slot = -1;
};

// Makes a new, empty temporary file in the folder of `target`, named for this process, and
// keeps its name for removal should a signal end the program; false with errno set. Leftovers
// of ended processes in that folder are removed first.
bool create_temporary_file(const std::string& target, TemporaryFile& file);

// The temporary file was renamed or removed: it is no longer this process's to remove.
void forget_temporary_file(TemporaryFile& file);

// Removes every temporary file this process is writing now. Safe in a signal handler.
void remove_temporary_files_now();

// The handler that removes the temporary files and then ends the program by the signal, for
// signals whose disposition was the default; exit_files.cpp treats it as the default too.
void remove_temporary_files_and_end(int signal_number);

// The name a temporary file for `target` gets in a process of that number (for tests).
std::string temporary_file_name(const std::string& target, pid_t pid, unsigned serial);

}  // namespace rastelle

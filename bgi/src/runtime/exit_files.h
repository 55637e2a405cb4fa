// The files a run asks for at its end — snapshots (RASTELLE_SNAPSHOT) and recordings
// (RASTELLE_RECORD) of the windows still open — written at program exit, when the close button
// ends the program, and when SIGTERM or SIGINT ends it.
#pragma once

namespace rastelle {

// Writes the snapshots and recordings of every open window, once per process.
void write_exit_files();

// Arranges for write_exit_files at program exit and, when the run asks for such files, on
// SIGTERM and SIGINT: unless the program handles (or ignores) those signals itself, they then
// write the files and end the program as the signal would have.
void register_exit_files();

}  // namespace rastelle

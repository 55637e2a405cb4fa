// RASTELLE_RECORD=PATH: every frame a window shows is recorded with its timing into an animated
// GIF for PATH ("%d" there becoming the window number), written as the window runs and completed
// when the window is taken down, at program exit, or when the program is ended by SIGTERM or
// SIGINT. RASTELLE_RECORD_SECONDS limits the recording's length (default 60 s). PATH is written
// as every writer writes (runtime/file_replace.h): links followed, a FIFO or a read-only file
// refused. Two windows whose recordings would go to one path keep both: the later one gets its
// window number before the extension, and stderr says so.
#pragma once

#include <memory>
#include <string>

#include "platform/raster/geometry.h"
#include "runtime/recording/gif_recorder.h"

namespace rastelle {

struct WindowHost;

// Whether RASTELLE_RECORD is set.
bool recording_wanted();

// The recorder of a width x height window when RASTELLE_RECORD is set, else null.
std::unique_ptr<recording::GifRecorder> make_window_recorder(int width, int height);

// Starts the file of the window's recording, once it has its number; failures go to stderr.
void start_recording_file(WindowHost& host);

// Records `rect` of the window's screen picture, just repainted; on the window thread.
void record_repaint(WindowHost& host, const raster::Rect& rect);

// Writes the window's recording (once; later calls do nothing). Failures go to stderr.
void finish_recording_of(WindowHost& host);

// Writes the recordings of every open window after their pending repaints; for exit handlers.
void finish_recordings_of_open_windows();

// The user's request to start (`start`) or stop recording the window (the page's record
// control), on the window thread. The recording goes to rastelle-window-N.gif in the temporary
// folder and is handed to the user (desktop/file_offer.h) when stopped, when the window is taken
// down or at program exit; RASTELLE_RECORD_SECONDS limits it as any recording. A window that
// RASTELLE_RECORD records already, or one recording on request, is left as it is, with a line on
// stderr for the first.
void record_on_request(WindowHost& host, bool start);

// Ends the window's recording on request, if any, and hands it to the user.
void finish_requested_recording(WindowHost& host);

// Where the recording on request of window `number` goes.
std::string requested_recording_path(int number);

// The path the recording of window `number` goes to when `path` is already the recording of
// another window: the number before the extension of its last part ("run.gif" becomes
// "run-1.gif"), then a count after it while that is taken too.
std::string path_beside(const std::string& path, int number, int attempt);

}  // namespace rastelle

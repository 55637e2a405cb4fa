// RASTELLE_RECORD=PATH: every frame a window shows is recorded with its timing and written as an
// animated GIF to PATH ("%d" there becoming the window number) when the window is taken down, at
// program exit, or when the program is ended by SIGTERM or SIGINT. RASTELLE_RECORD_SECONDS
// limits the recording's length (default 60 s).
#pragma once

#include <memory>

#include "platform/raster/geometry.h"
#include "runtime/recording/gif_recorder.h"

namespace rastelle {

struct WindowHost;

// Whether RASTELLE_RECORD is set.
bool recording_wanted();

// The recorder of a width x height window when RASTELLE_RECORD is set, else null.
std::unique_ptr<recording::GifRecorder> make_window_recorder(int width, int height);

// Records `rect` of the window's screen picture, just repainted; on the window thread.
void record_repaint(WindowHost& host, const raster::Rect& rect);

// Writes the window's recording (once; later calls do nothing). Failures go to stderr.
void finish_recording_of(WindowHost& host);

// Writes the recordings of every open window after their pending repaints; for exit handlers.
void finish_recordings_of_open_windows();

}  // namespace rastelle

// RASTELLE_SNAPSHOT=PATH: when a window is taken down, or at program exit, its screen picture
// (after every pending repaint) is written to PATH, "%d" there becoming the window number;
// ".png" gives PNG, anything else BMP.
#pragma once

#include <string>

namespace rastelle {

struct WindowHost;

// Writes the window's screen picture to `path` after its pending repaints, in the format its name
// asks for (the image layer's writer, through upper_layers.h); a failure is reported on stderr.
// False when nothing was written.
bool write_screen_picture_file(WindowHost& host, const std::string& path);

// The snapshot of a window being taken down (on its own thread), when RASTELLE_SNAPSHOT is set.
void write_snapshot_of(WindowHost& host);

// Writes the snapshots of every open window, once per process; for exit handlers.
void write_snapshots_of_open_windows();

// Whether this run may ask for a window's screen picture: RASTELLE_SNAPSHOT is set, or
// RASTELLE_INPUT holds a snap: token.
bool snapshots_wanted();

// `pattern` with every "%d" replaced by the window number (the pattern is never used as a
// format string).
std::string expand_window_number(const std::string& pattern, int number);

}  // namespace rastelle

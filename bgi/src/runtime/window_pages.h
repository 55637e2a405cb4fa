// The lifetime of a window's pages and screen picture, on its window thread.
#pragma once

#include "platform/display/backend.h"

namespace rastelle {

struct WindowData;
struct WindowHost;

// The four pages, zero-filled (black), each with its device context: in memory that the backend
// shows without a copy where it offers some, else our own. False when memory is short; the
// caller then releases what was made.
bool make_pages(WindowHost& host, WindowData& window, display::BackendWindow* shown);

// The caller holds the drawing lock. From here on calls that still hold the record draw nothing.
void release_pages(WindowData& window);

// Whether the screen picture is needed: where nothing else shows the windows (headless), where
// the run may ask for snapshots, where it records the window, and to send any page that the
// display does not read in place.
bool screen_picture_needed(const WindowHost& host);

}  // namespace rastelle

// The page's side of the browser's desktop services (bgi/web/library_rastelle_*.js): each call
// runs on the page's own thread and returns once the page has done what it says (the answers of
// dialogs come later, through a PageAnswer record, page_answer.h).
#pragma once

#include <cstdint>

extern "C" {

// The kinds of dialog the page shows.
enum RastellePageDialog {
  kRastelleMessageBox = 1,  // texts: title, text, buttons...; answer: the button's index
  kRastelleSaveDialog = 2,  // texts: title, filter name, folder; answer: the path in it
  kRastelleOpenDialog = 3,  // texts: title, filter name, folder, patterns...; answer: the path
};

// Shows a modal dialog of ours in the page, built from `count` texts (bytes, UTF-8 when they are
// valid UTF-8, else Windows-1252); the user's answer is written to `answer` (a PageAnswer).
// `icon` is a desktop::MessageIcon. Returns the dialog's id, or -1 when none can be shown.
int rastelle_page_show_dialog(int kind, const char* const* texts, const int* lengths, int count,
                              int default_button, int cancel_button, int icon, void* answer);
// Takes a dialog away unanswered (its answer becomes -1), if it is still open.
void rastelle_page_withdraw_dialog(int id);

// Offers the file at `path` (in the program's file system) as a download under its own name,
// and lists it in the page's files; removes it from the file system afterwards when `remove`.
void rastelle_page_offer_file(const char* path, int path_length, int remove);

// Puts the print-only view of a printed page in the page and opens the browser's print dialog
// on it. `inches` holds title x, title y, image x, image y, image width, image height, paper
// width and paper height, in inches from the paper's top-left corner; `pixels` is the capture
// (width x height raster pixels).
void rastelle_page_print(const std::uint32_t* pixels, int width, int height, const char* title,
                         int title_length, int has_title, int has_image, const double* inches);

// Opens the page's sound for a SoundRing (page_sound.h); 0 when the browser has no WebAudio.
int rastelle_page_open_sound(void* ring);
// Stops playing the ring; the page no longer touches it afterwards.
void rastelle_page_close_sound(void* ring);
}

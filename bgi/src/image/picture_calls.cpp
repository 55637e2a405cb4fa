// readimagefile and writeimagefile: picture files into the active page, and a rectangle of a
// window's page out to a BMP or PNG file.
#include <dibutil.h>
#include <graphics.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "image/picture_file.h"
#include "image/png_encode.h"
#include "image/save_name.h"
#include "image/window_capture.h"
#include "platform/desktop/fault_report.h"
#include "platform/desktop/file_dialog.h"
#include "platform/desktop/file_offer.h"
#include "runtime/drawing_call.h"
#include "runtime/file_replace.h"

namespace rastelle::image {

std::string complete_save_name(std::string name) {
  const std::size_t n = name.size();
  if (n <= 3 || (name[n - 4] != '.' && n <= 255)) name += ".BMP";
  return name;
}

desktop::FileDialogRequest open_dialog_request() {
  // Every kind that readimagefile reads, PNG among them, named in the description too.
  return {desktop::FileDialogKind::kOpen,
          "Open",
          "Image files (*.bmp, *.gif, *.jpg, *.png, *.ico, *.emf, *.wmf)",
          {"*.BMP", "*.GIF", "*.JPG", "*.PNG", "*.ICO", "*.EMF", "*.WMF"}};
}

desktop::FileDialogRequest save_dialog_request() {
  return {desktop::FileDialogKind::kSave, "Save As", "Bitmap files (*.bmp)", {"*.BMP"}};
}

bool names_png_file(const std::string& name) {
  if (name.size() < 4) return false;
  std::string end = name.substr(name.size() - 4);
  for (char& c : end)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".png";
}

}  // namespace rastelle::image

namespace {

namespace image = rastelle::image;
namespace desktop = rastelle::desktop;

std::optional<std::string> open_dialog() {
  return desktop::choose_file(image::open_dialog_request());
}

std::optional<std::string> save_dialog() {
  return desktop::choose_file(image::save_dialog_request());
}

void report_save_failure(const std::string& name, const std::string& reason) {
  desktop::report_fault("writeimagefile", "could not save \"" + name + "\": " + reason);
}

std::string errno_text(int error, const char* fallback) {
  return error != 0 ? std::strerror(error) : fallback;
}

constexpr const char* kNoPicture =
    "it is no picture that can be read (BMP, PNG, JPEG, GIF, icon, EMF or WMF), or it is damaged";

void report_read_failure(const std::string& name, const std::string& reason) {
  desktop::report_fault("readimagefile", "cannot read \"" + name + "\": " + reason);
}

// Why a picture file could not be read whole, after read_picture_file said so (errno as it left
// it).
std::string unreadable_reason(const std::string& name, int error) {
  if (error != 0) return std::strerror(error);
  struct stat info;
  if (::stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    return S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file";
  return "the file changed while it was read";
}

// Writes the capture as BMP (through BitmapToDIB and SaveDIB, 24 bits) or PNG, replacing any
// file of that name only once the new one is complete. False with a reason on failure.
bool save_capture(const std::string& name, rastelle::raster::Surface& capture,
                  std::string& reason) {
  if (image::names_png_file(name)) {
    const auto bytes = image::encode_png(capture);
    if (!bytes) {
      reason = "the picture could not be encoded as PNG";
      return false;
    }
    errno = 0;
    if (!rastelle::replace_file(name.c_str(), {std::span<const std::uint8_t>(*bytes)})) {
      reason = errno_text(errno, "the file could not be written");
      return false;
    }
    return true;
  }
  HBITMAP bitmap = CreateDDB(capture.width(), capture.height());
  if (bitmap == nullptr) {
    reason = "out of memory";
    return false;
  }
  std::memcpy(DDBBits(bitmap), capture.data(),
              static_cast<std::size_t>(capture.width()) * capture.height() * sizeof(std::uint32_t));
  capture.release();
  HDIB dib = BitmapToDIB(bitmap, nullptr);
  DeleteDDB(bitmap);
  if (dib == nullptr) {
    reason = "out of memory";
    return false;
  }
  errno = 0;
  const std::uint16_t result = SaveDIB(dib, name.c_str());
  const int error = errno;
  DestroyDIB(dib);
  if (result == DIB_SAVE_OK) return true;
  reason = result == DIB_SAVE_NO_FILE ? errno_text(error, "the file could not be written")
                                      : "the picture could not be written as BMP";
  return false;
}

}  // namespace

void readimagefile(const char* filename, int left, int top, int right, int bottom) {
  std::string name;
  if (filename != nullptr) {
    name = filename;
  } else {
    const auto chosen = open_dialog();
    if (!chosen) return;
    name = *chosen;
  }
  const image::PictureTarget target{left, top, std::llabs(std::int64_t{right} - left) + 1,
                                    std::llabs(std::int64_t{bottom} - top) + 1};
  try {
    std::vector<std::uint8_t> bytes;
    errno = 0;
    switch (image::read_picture_file(name, bytes)) {
      case image::FileRead::kRead:
        break;
      case image::FileRead::kUnreadable:
        report_read_failure(name, unreadable_reason(name, errno));
        return;
      case image::FileRead::kNoMemory:
        desktop::report_fault("readimagefile", "Insufficient memory to read image",
                              desktop::FaultBox::kShown);
        return;
    }
    const image::PictureFormat* format = image::find_picture_format(bytes);
    if (format == nullptr) {
      report_read_failure(name, kNoPicture);
      return;
    }
    if (format->decode_rows == nullptr) {
      // A metafile is read and checked before the drawing lock and played under it.
      const auto metafile = image::read_metafile(bytes);
      if (metafile == nullptr) {
        report_read_failure(name, kNoPicture);
        return;
      }
      rastelle::draw_whole_page([&](rastelle::raster::DeviceContext& page, rastelle::WindowData&) {
        image::play_metafile(*metafile, page, target.left, target.top, target.width, target.height);
      });
      return;
    }
    // Pixels are decoded before the drawing lock, straight into the part of the target that the
    // page shows (its size, origin and clip looked at under the lock for a moment); only
    // drawing that part holds the lock up.
    std::optional<image::StagedPicture> staged;
    rastelle::use_active_page([&](rastelle::raster::DeviceContext& page, rastelle::WindowData&) {
      staged.emplace(page, target);
    });
    if (!staged) return;  // the window went meanwhile
    if (!staged->decode(*format, bytes)) {
      report_read_failure(name, kNoPicture);
      return;
    }
    rastelle::draw_whole_page([&](rastelle::raster::DeviceContext& page, rastelle::WindowData&) {
      if (staged->fits(page)) {
        staged->draw_onto(page);
        return;
      }
      // The viewport changed meanwhile (another thread's call): decoded again for the page as
      // it is now.
      image::StagedPicture again(page, target);
      if (again.decode(*format, bytes)) again.draw_onto(page);
    });
  } catch (const std::bad_alloc&) {
    report_read_failure(name, "the picture is too large to decode in the memory there is");
  }
}

namespace rastelle::image {

void write_window_image(const char* filename, int left, int top, int right, int bottom, bool active,
                        WindowHandle window, CaptureOrigin origin) {
  std::string name;
  if (filename != nullptr) {
    name = filename;
  } else {
    const auto chosen = save_dialog();
    if (!chosen) return;
    name = complete_save_name(*chosen);
  }
  WindowData* record = window_record(window, "writeimagefile");
  if (record == nullptr) return;
  // The lock is held for the copy of the pixels only, never while the file is written.
  auto capture = capture_window(*record, left, top, right, bottom, active, origin);
  if (!capture) {
    report_save_failure(name, "the window's picture could not be taken");
    return;
  }
  std::string reason;
  if (!save_capture(name, *capture, reason)) {
    report_save_failure(name, reason);
    return;
  }
  // A name the user chose: where the program's files are out of the user's reach (the
  // browser), the file is handed over (a download).
  if (filename == nullptr) desktop::offer_file(name, desktop::OfferedFile::kKept);
}

}  // namespace rastelle::image

void writeimagefile(const char* filename, int left, int top, int right, int bottom, bool active,
                    HWND window) {
  image::write_window_image(filename, left, top, right, bottom, active,
                            reinterpret_cast<rastelle::WindowHandle>(window),
                            image::CaptureOrigin::kViewport);
}

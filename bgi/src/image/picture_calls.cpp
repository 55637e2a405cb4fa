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
#include <string>
#include <vector>

#include "image/file_replace.h"
#include "image/picture_file.h"
#include "image/png_encode.h"
#include "image/save_name.h"
#include "image/window_capture.h"
#include "platform/desktop/fault_report.h"
#include "platform/desktop/file_dialog.h"
#include "runtime/drawing_call.h"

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
    if (!image::replace_file(name.c_str(), {std::span<const std::uint8_t>(*bytes)})) {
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
  // Read and decode before the drawing lock: only drawing the picture holds it up.
  image::LoadedPicture picture;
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
    picture = image::decode_picture(bytes);
  } catch (const std::bad_alloc&) {
    report_read_failure(name, "the picture is too large to decode in the memory there is");
    return;
  }
  if (!picture) {
    report_read_failure(name,
                        "it is no picture that can be read (BMP, PNG, JPEG, GIF, icon, EMF or "
                        "WMF), or it is damaged");
    return;
  }

  const std::int64_t width = std::llabs(std::int64_t{right} - left) + 1;
  const std::int64_t height = std::llabs(std::int64_t{bottom} - top) + 1;
  rastelle::draw_whole_page([&](rastelle::raster::DeviceContext& page, rastelle::WindowData&) {
    image::draw_picture(page, left, top, width, height, picture);
  });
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
  WindowData* record = window_record(window);
  if (record == nullptr) return;
  // The lock is held for the copy of the pixels only, never while the file is written.
  auto capture = capture_window(*record, left, top, right, bottom, active, origin);
  if (!capture) {
    report_save_failure(name, "the window's picture could not be taken");
    return;
  }
  std::string reason;
  if (!save_capture(name, *capture, reason)) report_save_failure(name, reason);
}

}  // namespace rastelle::image

void writeimagefile(const char* filename, int left, int top, int right, int bottom, bool active,
                    HWND window) {
  image::write_window_image(filename, left, top, right, bottom, active,
                            reinterpret_cast<rastelle::WindowHandle>(window),
                            image::CaptureOrigin::kViewport);
}

// Decodes an animated GIF (giflib) into the pictures it shows one after the other: each frame
// drawn over the picture before it, as its disposal mode says.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rastelle::testing {

// Replays an animated GIF into the whole pictures a viewer would show. read_gif keeps one canvas
// for the movie, paints each frame's opaque pixels on it, stores a copy in that frame's GifFrame
// and only then applies the disposal mode, which prepares the canvas for the next frame. Check
// GifMovie::ok before using the rest: an unreadable file gives an empty movie, while a bad frame
// leaves ok false with earlier frames already stored.
struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;  // the frame's own rectangle
  int delay = 0;                                 // centiseconds
  bool local_palette = false;
  std::vector<std::uint32_t> picture;  // the whole picture after this frame, 0x00RRGGBB
};

struct GifMovie {
  // Set only at the end of read_gif, so an early return leaves it false.
  bool ok = false;
  int width = 0, height = 0;
  bool global_palette = false;
  std::vector<GifFrame> frames;
  int total_delay() const {
    int sum = 0;
    for (const GifFrame& f : frames)
      sum += f.delay;
    return sum;
  }
};

inline GifMovie read_gif(const std::string& path) {
  GifMovie movie;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) return movie;
  if (DGifSlurp(gif) == GIF_ERROR) {
    DGifCloseFile(gif, &error);
    return movie;
  }
  movie.width = gif->SWidth;
  movie.height = gif->SHeight;
  movie.global_palette = gif->SColorMap != nullptr;
  std::vector<std::uint32_t> canvas(static_cast<std::size_t>(gif->SWidth) * gif->SHeight, 0);
  bool ok = true;
  for (int i = 0; i < gif->ImageCount && ok; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock gcb{};
    // The value for a frame without a graphics control block: no raster index equals it, so every
    // pixel is painted.
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &gcb);
    const ColorMapObject* map =
        image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    const GifImageDesc& d = image.ImageDesc;
    // Keeps the canvas writes below in bounds: in a picture 100 wide, Left 90 with Width 20 is
    // refused. The break comes before the push, so such a frame is not stored.
    if (map == nullptr || d.Left + d.Width > gif->SWidth || d.Top + d.Height > gif->SHeight) {
      ok = false;
      break;
    }
    std::vector<std::uint32_t> before = canvas;
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const int index = image.RasterBits[y * d.Width + x];
        if (index == gcb.TransparentColor) continue;
        if (index >= map->ColorCount) {
          // The rest of this frame is still painted and stored; the outer loop then stops.
          ok = false;
          continue;
        }
        const GifColorType c = map->Colors[index];
        canvas[static_cast<std::size_t>(d.Top + y) * gif->SWidth + d.Left + x] =
            std::uint32_t{c.Red} << 16 | std::uint32_t{c.Green} << 8 | c.Blue;
      }
    GifFrame frame;
    frame.left = d.Left;
    frame.top = d.Top;
    frame.width = d.Width;
    frame.height = d.Height;
    frame.delay = gcb.DelayTime;
    frame.local_palette = image.ImageDesc.ColorMap != nullptr;
    frame.picture = canvas;
    movie.frames.push_back(std::move(frame));
    if (gcb.DisposalMode == DISPOSE_PREVIOUS) canvas = before;
    // Clears the frame's whole rectangle to 0, transparent pixels included; the file's own
    // background colour is not used.
    if (gcb.DisposalMode == DISPOSE_BACKGROUND)
      for (int y = 0; y < d.Height; ++y)
        for (int x = 0; x < d.Width; ++x)
          canvas[static_cast<std::size_t>(d.Top + y) * gif->SWidth + d.Left + x] = 0;
  }
  DGifCloseFile(gif, &error);
  movie.ok = ok;
  return movie;
}

}  // namespace rastelle::testing

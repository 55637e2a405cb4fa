// The sizes that the size calls report: the screen, the caption bar and the window frame. The
// caption height and frame sizes come from the window manager when it tells them (the frame
// extents of a captioned window), else from these defaults, which are the classic desktop's:
// caption bar 23 pixels high, dialog frame 3 pixels wide and high. A headless screen is
// 1920 x 1080; without a reachable display the x11 backend reports the same.
#pragma once

namespace rastelle {

inline constexpr int kDefaultCaptionHeight = 23;
inline constexpr int kDefaultFrameX = 3;
inline constexpr int kDefaultFrameY = 3;
inline constexpr int kHeadlessScreenWidth = 1920;
inline constexpr int kHeadlessScreenHeight = 1080;

struct SystemMetrics {
  int screen_width;
  int screen_height;
  int caption_height;
  int frame_x;  // frame width left and right of the drawing area
  int frame_y;  // frame height above (under the caption) and below the drawing area
};

// The current metrics for the backend that RASTELLE_BACKEND selects; works without a window.
SystemMetrics system_metrics();

// The caption and frame sizes alone (no question to the display).
SystemMetrics frame_metrics();

// Called by a backend when the window manager tells the frame of a captioned window.
void set_frame_metrics(int caption_height, int frame_x, int frame_y);

}  // namespace rastelle

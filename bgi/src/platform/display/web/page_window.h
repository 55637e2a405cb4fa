// What a window thread shares with the page (bgi/web/library_rastelle_windows.js) for one window:
// the picture the canvas shows, the damage not yet painted, the counts of frames presented and
// painted, and a ring of the canvas's input events. The page reads and writes these fields by
// their byte offsets (kOffset* below, the same numbers in the JavaScript): keep both in step.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/display/backend.h"

namespace rastelle::display::web {

inline constexpr int kEventSlots = 256;  // a power of two
// type, x, y, root x, root y (the pointer on the screen), button, wheel, keysym, modifiers, unused
inline constexpr int kEventWords = 10;

// Who holds the picture: nobody, the window thread (writing a present into it) or the page
// (copying its damage to the canvas). The page never waits: it tries again next frame.
inline constexpr std::int32_t kPictureFree = 0;
inline constexpr std::int32_t kPictureWriting = 1;
inline constexpr std::int32_t kPictureReading = 2;

struct PageWindow {
  std::atomic<std::int32_t> picture_holder{kPictureFree};
  // The union of the rectangles presented and not yet painted (empty when right <= left),
  // written under the picture's hold.
  std::int32_t damage_left = 0, damage_top = 0, damage_right = 0, damage_bottom = 0;
  std::atomic<std::uint32_t> presented{0};   // presents so far
  std::atomic<std::uint32_t> painted{0};     // the present painted last; notified as a futex
  std::atomic<std::int32_t> frame_asked{0};  // an animation frame is asked for, not yet run
  std::int32_t width = 0, height = 0;
  std::uint32_t* picture = nullptr;  // width x height pixels, bytes R, G, B, A (the canvas's)
  std::atomic<std::uint32_t>* wake_word = nullptr;  // notified when an event is queued
  // Events: the page writes slot event_head % kEventSlots and then advances event_head; the
  // window thread reads up to it and advances event_tail. A full ring drops the new event.
  std::atomic<std::uint32_t> event_head{0};
  std::atomic<std::uint32_t> event_tail{0};
  std::int32_t events[kEventSlots][kEventWords] = {};
};

inline constexpr std::size_t kOffsetHolder = offsetof(PageWindow, picture_holder);
inline constexpr std::size_t kOffsetDamage = offsetof(PageWindow, damage_left);
inline constexpr std::size_t kOffsetPresented = offsetof(PageWindow, presented);
inline constexpr std::size_t kOffsetPainted = offsetof(PageWindow, painted);
inline constexpr std::size_t kOffsetFrameAsked = offsetof(PageWindow, frame_asked);
inline constexpr std::size_t kOffsetWidth = offsetof(PageWindow, width);
inline constexpr std::size_t kOffsetPicture = offsetof(PageWindow, picture);
inline constexpr std::size_t kOffsetWakeWord = offsetof(PageWindow, wake_word);
inline constexpr std::size_t kOffsetEventHead = offsetof(PageWindow, event_head);
inline constexpr std::size_t kOffsetEventTail = offsetof(PageWindow, event_tail);
inline constexpr std::size_t kOffsetEvents = offsetof(PageWindow, events);

// The offsets the page uses (library_rastelle_windows.js, `Layout`).
static_assert(kOffsetHolder == 0 && kOffsetDamage == 4 && kOffsetPresented == 20 &&
              kOffsetPainted == 24 && kOffsetFrameAsked == 28 && kOffsetWidth == 32 &&
              kOffsetPicture == 40 && kOffsetWakeWord == 44 && kOffsetEventHead == 48 &&
              kOffsetEventTail == 52 && kOffsetEvents == 56);
// The event types the page sends, by number.
static_assert(
    static_cast<int>(EventType::kKey) == 1 && static_cast<int>(EventType::kKeyRelease) == 2 &&
    static_cast<int>(EventType::kFocusOut) == 3 && static_cast<int>(EventType::kButtonPress) == 4 &&
    static_cast<int>(EventType::kButtonRelease) == 5 && static_cast<int>(EventType::kMotion) == 6 &&
    static_cast<int>(EventType::kWheel) == 7 && static_cast<int>(EventType::kClose) == 8 &&
    static_cast<int>(EventType::kMenuRequest) == 11 &&
    static_cast<int>(EventType::kRecordRequest) == 12);

}  // namespace rastelle::display::web

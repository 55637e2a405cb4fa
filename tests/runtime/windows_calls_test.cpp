// The Windows calls for time, the screen and message boxes, headless.
#include <graphics.h>
#include <windows.h>

#include <chrono>
#include <ctime>
#include <string>

#include "support/headless_window.h"

namespace rastelle::testing {
namespace {

using WindowsCallsTest = HeadlessTest;

TEST_F(WindowsCallsTest, SleepPausesAndGetTickCountCountsMilliseconds) {
  const auto start = std::chrono::steady_clock::now();
  // The tick readings sit inside the steady-clock interval, so that interval covers the whole
  // sleep as well as both readings.
  const DWORD ticks = GetTickCount();
  Sleep(60);
  const DWORD later = GetTickCount();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
  // Unsigned 32-bit subtraction stays right when the counter wraps between the readings: 5 -
  // 0xFFFFFFFB gives 10.
  EXPECT_GE(static_cast<DWORD>(later - ticks), 59u);  // the clocks' milliseconds may straddle
  EXPECT_LT(static_cast<DWORD>(later - ticks), 5000u);
  // The system's uptime, in 32 bits.
  timespec boot{};
  ASSERT_EQ(clock_gettime(CLOCK_BOOTTIME, &boot), 0);
  // The ull suffix makes the sum 64-bit; the cast then keeps its low 32 bits, which start again
  // from 0 after about 49.7 days of uptime.
  const auto uptime = static_cast<DWORD>(boot.tv_sec * 1000ull + boot.tv_nsec / 1000000);
  EXPECT_LT(static_cast<DWORD>(uptime - GetTickCount()), 1000u);
  const auto before = std::chrono::steady_clock::now();
  Sleep(0);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
}

TEST_F(WindowsCallsTest, SystemMetricsAreTheSizesTheLibraryUses) {
  const int screen_x = GetSystemMetrics(SM_CXSCREEN), screen_y = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_EQ(screen_x, 1920);  // the headless screen
  EXPECT_EQ(screen_y, 1080);
  // The frame counts twice, left and right; in the height below, the caption counts once, as it is
  // only at the top.
  EXPECT_EQ(getmaxwidth(), screen_x - 2 * GetSystemMetrics(SM_CXDLGFRAME));
  EXPECT_EQ(getmaxheight(),
            screen_y - GetSystemMetrics(SM_CYCAPTION) - 2 * GetSystemMetrics(SM_CYDLGFRAME));
  EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CXDLGFRAME));
  EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), screen_y - GetSystemMetrics(SM_CYCAPTION));
  EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
  EXPECT_EQ(GetSystemMetrics(SM_CMOUSEBUTTONS), 3);
  initwindow(100, 50, "metrics");
  // This needs the window opened above, while the metrics themselves are read before any window
  // exists.
  EXPECT_EQ(getwindowwidth(), 100 + 2 * GetSystemMetrics(SM_CXDLGFRAME));
  for (int unknown : {-1, 2, 9, 1000})
    EXPECT_EQ(GetSystemMetrics(unknown), 0) << unknown;
}

TEST_F(WindowsCallsTest, MessageBoxWithoutADisplayWritesItAndAnswersTheDefault) {
  struct Case {
    UINT type;
    int answer;
    const char* line;
  };
  // Traced for MB_YESNO | MB_DEFBUTTON2, which is 0x104: the low four bits, 4, choose Yes and No,
  // and 0x100 makes the second button the default, so No is bracketed and IDNO returned. Icon and
  // topmost bits change neither the line nor the answer.
  const Case cases[] = {
      {MB_OK, IDOK, "Caption: Text\n"},
      {MB_OK | MB_ICONERROR | MB_TOPMOST, IDOK, "Caption: Text\n"},
      {MB_OKCANCEL, IDOK, "Caption: Text ([OK] Cancel)\n"},
      {MB_YESNO | MB_DEFBUTTON2, IDNO, "Caption: Text (Yes [No])\n"},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL, "Caption: Text (Yes No [Cancel])\n"},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY, "Caption: Text (Abort [Retry] Ignore)\n"},
      {MB_RETRYCANCEL, IDRETRY, "Caption: Text ([Retry] Cancel)\n"},
      // A default beyond the buttons is the first.
      {MB_YESNO | MB_DEFBUTTON3, IDYES, "Caption: Text ([Yes] No)\n"},
      // Sets of buttons this subset lacks are refused, writing nothing.
      {6, 0, ""},
      {0xF, 0, ""},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    // Capture restarts for each case, so the text compared next comes from this call alone.
    EXPECT_EQ(MessageBox(nullptr, "Text", "Caption", c.type), c.answer) << std::hex << c.type;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line) << std::hex << c.type;
  }
  ::testing::internal::CaptureStderr();
  // A null caption becomes "Error" and a null text is written as empty.
  EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_OK), IDOK);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: \n");
}

}  // namespace
}  // namespace rastelle::testing

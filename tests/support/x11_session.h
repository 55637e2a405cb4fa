// The X11 tests' fixture: one private Xvfb for the test suite, each test on the x11 backend
// with that server as DISPLAY and a client connection of its own (display_) to look at what
// our windows show. Tests skip when Xvfb is not installed (and, where they ask for it, xdotool);
// those of our own dialogs ask for a session that is not a desktop's.
#pragma once

// gtest first: Xlib's macros (None, Bool, Status) would break its headers.
#include <graphics.h>
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on

#include <cstdlib>

#include "platform/display/x11/x11_threads.h"
#include "support/x11_client.h"
#include "support/xvfb.h"

namespace rastelle::testing {

class X11SessionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { xvfb_ = new PrivateXvfb; }
  static void TearDownTestSuite() {
    delete xvfb_;
    xvfb_ = nullptr;
  }
  // Derived fixtures call this first and return when IsSkipped().
  void SetUp() override {
    if (!xvfb_->available()) GTEST_SKIP() << "Xvfb is not installed";
    if (needs_xdotool_ && !program_exists("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    setenv("DISPLAY", xvfb_->display().c_str(), 1);
    setenv("RASTELLE_BACKEND", "x11", 1);
    unsetenv("RASTELLE_SNAPSHOT");
    if (needs_own_dialogs_) {
      // Not a desktop session: our own dialogs, not the desktop's programs (zenity, kdialog).
      unsetenv("XDG_CURRENT_DESKTOP");
      unsetenv("DESKTOP_SESSION");
    }
    ASSERT_TRUE(display::x11_init_threads());
    display_ = XOpenDisplay(xvfb_->display().c_str());
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    closegraph(ALL_WINDOWS);
    if (display_ != nullptr) XCloseDisplay(display_);
    display_ = nullptr;
  }

  // Called before SetUp.
  void needs_xdotool() { needs_xdotool_ = true; }
  void needs_own_dialogs() { needs_own_dialogs_ = true; }

  inline static PrivateXvfb* xvfb_ = nullptr;
  Display* display_ = nullptr;

 private:
  bool needs_xdotool_ = false;
  bool needs_own_dialogs_ = false;
};

}  // namespace rastelle::testing

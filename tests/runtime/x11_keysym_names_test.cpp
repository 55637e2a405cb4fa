// The key names every platform knows mean what they mean to X: each agrees with Xlib's own table.
#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/display/keysyms.h"
#include "platform/display/x11/x11_threads.h"

namespace rastelle::testing {
namespace {

TEST(X11KeysymNames, EveryNameAgreesWithXlib) {
  ASSERT_TRUE(display::x11_init_threads());
  for (const display::keysym::NamedKeysym& entry : display::keysym::named_keysyms()) {
    const std::string name(entry.name);
    EXPECT_EQ(static_cast<std::uint32_t>(XStringToKeysym(name.c_str())), entry.keysym) << name;
  }
  for (const char* name : {"U20AC", "U00E9", "0x1008ff13", "U0007"})
    EXPECT_EQ(static_cast<std::uint32_t>(XStringToKeysym(name)),
              display::keysym::keysym_from_name(name))
        << name;
}

TEST(X11KeysymNames, NamesBeyondTheSharedOnesComeFromXlib) {
  EXPECT_EQ(display::keysym::keysym_from_name("Cyrillic_a"), 0x6c1u);
  EXPECT_EQ(display::keysym::keysym_from_name("XF86AudioPlay"), 0x1008ff14u);
}

}  // namespace
}  // namespace rastelle::testing

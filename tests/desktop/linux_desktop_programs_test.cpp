// The desktop's dialog programs of the Linux rows, run with argument vectors.
#include <gtest/gtest.h>

#include <string>

#include "platform/desktop/linux/desktop_programs.h"

namespace rastelle::desktop {
namespace {

TEST(DialogProgram, ArgumentsReachTheProgramUnchangedAndItsOutputComesBack) {
  // Text that a shell would expand or split reaches the program as one argument.
  const std::string tricky = "a b; echo $HOME `id` 'q' \"d\" | * \n";
  const auto outcome = run_dialog_program({"printf", "%s", tricky});
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->exit_status, 0);
  EXPECT_EQ(outcome->output, tricky);
  const auto cancelled = run_dialog_program({"sh", "-c", "exit 1"});
  ASSERT_TRUE(cancelled.has_value());
  EXPECT_EQ(cancelled->exit_status, 1);
  EXPECT_FALSE(run_dialog_program({"no-such-dialog-program-rastelle"}).has_value());
  EXPECT_FALSE(run_dialog_program({}).has_value());
  // A program that writes without end is read to its end; only the first 64 KiB are kept.
  const auto flood = run_dialog_program({"head", "-c", "1000000", "/dev/zero"});
  ASSERT_TRUE(flood.has_value());
  EXPECT_EQ(flood->output.size(), 64u * 1024);
}

}  // namespace
}  // namespace rastelle::desktop

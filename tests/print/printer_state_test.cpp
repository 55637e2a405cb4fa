// The printer settings that the process keeps: the silent default fetch of the first print,
// the retry after a print that found no printer, the last choice kept, RASTELLE_PRINTER.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "image/print_job.h"
#include "platform/desktop/print_dialog.h"
#include "platform/desktop/printers.h"
#include "print/print_support.h"

namespace rastelle::image {
namespace {

using desktop::PrinterChoice;

class PrinterState : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::forget_printer_choice();
    // A print system that cannot be reached: no default printer.
    setenv("CUPS_SERVER", "/nonexistent/rastelle-cups.sock", 1);
    dir_ = testing::temp_dir();
  }
  void TearDown() override {
    unsetenv("RASTELLE_PRINTER");
    unsetenv("CUPS_SERVER");
    desktop::printer_settings().set(PrinterChoice{});
    testing::run_program({"rm", "-rf", dir_});
  }
  std::string dir_;
};

TEST_F(PrinterState, NoDefaultThenRetryThenLastChoiceKept) {
  PrinterChoice choice;
  // First print, no default printer: one line on stderr, nothing kept.
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(choose_print_destination(choice, false));
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("no default printer"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(desktop::printer_settings().get().kind, PrinterChoice::Kind::kNone);

  // A later print tries again, and now finds one.
  const std::string first = dir_ + "/first.pdf";
  setenv("RASTELLE_PRINTER", ("pdf:" + first).c_str(), 1);
  ASSERT_TRUE(choose_print_destination(choice, false));
  EXPECT_EQ(choice.kind, PrinterChoice::Kind::kPdfFile);
  EXPECT_EQ(choice.name, first);
  EXPECT_EQ(desktop::printer_settings().get(), choice);

  // Without an answer a headless dialog cancels, silently, and the choice stays for later.
  unsetenv("RASTELLE_PRINTER");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(choose_print_destination(choice, false));
  err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "");
  EXPECT_EQ(desktop::printer_settings().get().name, first);

  // The next answer replaces it.
  const std::string second = dir_ + "/second.pdf";
  setenv("RASTELLE_PRINTER", ("pdf:" + second).c_str(), 1);
  ASSERT_TRUE(choose_print_destination(choice, false));
  EXPECT_EQ(desktop::printer_settings().get().name, second);
}

TEST_F(PrinterState, EnvironmentAnswers) {
  struct Case {
    const char* value;
    bool ok;
    PrinterChoice::Kind kind;
    const char* name;
  };
  const Case cases[] = {
      {"pdf:/tmp/x.pdf", true, PrinterChoice::Kind::kPdfFile, "/tmp/x.pdf"},
      {"pdf:", false, PrinterChoice::Kind::kNone, ""},
      // A destination that the (unreachable) print system does not know.
      {"no-such-queue", false, PrinterChoice::Kind::kNone, ""},
      {"", true, PrinterChoice::Kind::kNone, ""},  // unset
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    setenv("RASTELLE_PRINTER", c.value, 1);
    PrinterChoice choice;
    std::string why;
    EXPECT_EQ(desktop::printer_from_environment(choice, why) == desktop::PrinterLookup::kFound,
              c.ok);
    if (!c.ok) {
      EXPECT_FALSE(why.empty());
    } else {
      EXPECT_EQ(choice.kind, c.kind);
      EXPECT_EQ(choice.name, c.name);
    }
  }
}

TEST_F(PrinterState, BadAnswerCancelsWithOneLine) {
  desktop::printer_settings().set(PrinterChoice{PrinterChoice::Kind::kPdfFile, "/tmp/a.pdf", {}});
  setenv("RASTELLE_PRINTER", "no-such-queue", 1);
  PrinterChoice choice;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(choose_print_destination(choice, false));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("no-such-queue"), std::string::npos) << err;
  EXPECT_EQ(desktop::printer_settings().get().name, "/tmp/a.pdf");
}

TEST_F(PrinterState, PrintCaptureWritesPdfFile) {
  raster::Surface capture;
  ASSERT_TRUE(capture.allocate(40, 30));
  const std::string path = dir_ + "/out.pdf";
  const PrinterChoice choice{PrinterChoice::Kind::kPdfFile, path, {}};
  ASSERT_TRUE(print_capture(choice, "Title", 2.0, 0.75, 0.75, capture));
  EXPECT_EQ(testing::read_file(path).substr(0, 5), "%PDF-");
  // A file that cannot be written: reported, false.
  const PrinterChoice nowhere{PrinterChoice::Kind::kPdfFile, dir_ + "/missing/out.pdf", {}};
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(print_capture(nowhere, "Title", 2.0, 0.75, 0.75, capture));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot write"), std::string::npos);
}

TEST(PrintDialogModel, StartsFromTheLastChoice) {
  using K = PrinterChoice::Kind;
  const std::vector<desktop::DestinationName> with_default = {{"office", "", true},
                                                              {"lab", "Lab laser", false}};
  const std::vector<desktop::DestinationName> without_default = {{"office", "", false},
                                                                 {"lab", "Lab laser", false}};
  const std::vector<desktop::DestinationName> none;
  struct Case {
    const char* name;
    PrinterChoice current;
    const std::vector<desktop::DestinationName>& dests;
    int selected;
  };
  const Case cases[] = {
      {"nothing chosen yet: the default", {}, with_default, 0},
      // No default printer: the PDF file, after the destinations.
      {"no default: the PDF file", {}, without_default, 2},
      {"no printers at all: the PDF file", {}, none, 0},
      {"the last choice", {K::kCups, "lab", {}}, with_default, 1},
      {"a last choice that is gone: the default", {K::kCups, "gone", {}}, with_default, 0},
      {"a last choice that is gone, no default", {K::kCups, "gone", {}}, without_default, 2},
      {"the PDF file chosen last", {K::kPdfFile, "/tmp/p.pdf", {}}, with_default, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto model = desktop::print_dialog_model(c.current, c.dests);
    EXPECT_EQ(model.selected, c.selected);
    if (c.current.kind == K::kPdfFile) {
      EXPECT_EQ(model.pdf_path, c.current.name);
    }
  }
}

// The PDF file chosen in the print dialog: refused where it cannot be written, asked about once
// where a file would be replaced, as the save dialog does.
TEST_F(PrinterState, PdfFileQuestions) {
  const std::string existing = dir_ + "/old.pdf", fresh = dir_ + "/new.pdf";
  std::ofstream(existing) << "%PDF-";
  std::string confirmed;
  EXPECT_EQ(desktop::pdf_path_question(fresh, confirmed), "");
  EXPECT_NE(desktop::pdf_path_question(dir_, confirmed).find("is a folder"), std::string::npos);
  EXPECT_NE(desktop::pdf_path_question(dir_ + "/missing/x.pdf", confirmed).find("No such folder"),
            std::string::npos);
  EXPECT_NE(desktop::pdf_path_question("", confirmed), "");
  EXPECT_EQ(desktop::pdf_path_question(existing, confirmed),
            "old.pdf already exists. Press OK again to replace it.");
  EXPECT_EQ(desktop::pdf_path_question(existing, confirmed), "");  // asked, and confirmed
  // Another path in between asks again.
  std::string other;
  EXPECT_NE(desktop::pdf_path_question(existing, other), "");
  EXPECT_EQ(desktop::pdf_path_question(fresh, other), "");
  std::ofstream(fresh) << "%PDF-";
  EXPECT_NE(desktop::pdf_path_question(fresh, other), "");
}

}  // namespace
}  // namespace rastelle::image

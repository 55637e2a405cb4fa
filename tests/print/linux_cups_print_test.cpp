// Printing through a real print system: a CUPS server of our own (its own folders and socket)
// with queues whose device writes each job into a file (a backend of the test's own), so that
// what the printer would receive can be read back: raw queues, and queues of the generic PDF
// driver on A4 and on Letter paper, whose filters fit a page of another size onto their paper.
// And the same server stopped (SIGSTOP), which accepts connections and answers nothing. Skips,
// saying why, where cupsd is missing or cannot start.
#include <gtest/gtest.h>

#include <cups/cups.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>

#include "image/print_job.h"
#include "platform/desktop/linux/print_system.h"
#include "platform/desktop/printers.h"
#include "platform/display/keysyms.h"
#include "print/print_support.h"
#include "runtime/window_host.h"
#include "runtime/window_table.h"
#include "support/headless_window.h"

namespace rastelle::testing {
namespace {

using desktop::PrinterChoice;

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kGenericPdfDriver = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";

class CupsServer {
 public:
  // Starts cupsd in the foreground on a socket in a folder of its own; empty why() on success.
  CupsServer() {
    if (access(kCupsd, X_OK) != 0) {
      why_ = "cupsd is not installed";
      return;
    }
    dir_ = temp_dir();
    for (const char* sub : {"spool", "cache", "state", "log", "out", "bin", "bin/backend"})
      mkdir((dir_ + "/" + sub).c_str(), 0755);
    // The server's programs are the system's, but for one backend: "tofile:PATH" writes the
    // job to PATH (through a temporary name, so a reader never sees half a file).
    for (const char* sub : {"daemon", "filter", "cgi-bin"})
      symlink((std::string("/usr/lib/cups/") + sub).c_str(), (dir_ + "/bin/" + sub).c_str());
    const std::string backend = dir_ + "/bin/backend/tofile";
    std::ofstream(backend) << R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct tofile "Unknown" "File"'; exit 0; fi
out="${DEVICE_URI#tofile:}"
if [ -n "$6" ]; then cat "$6" > "$out.part"; else cat > "$out.part"; fi
mv "$out.part" "$out"
)";
    chmod(backend.c_str(), 0755);
    chmod((dir_ + "/out").c_str(), 01777);  // the file device writes as the server's user
    chmod(dir_.c_str(), 0755);
    socket_ = dir_ + "/cups.sock";
    std::ofstream(dir_ + "/cupsd.conf")
        << "Listen " << socket_ << "\nLogLevel warn\nErrorLog " << dir_ << "/log/error_log\n"
        << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
        << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    // Root may not be the server's user: it then runs as lp, as a system server does.
    const bool root = geteuid() == 0;
    std::ofstream(dir_ + "/cups-files.conf")
        << "ServerBin " << dir_ << "/bin\nServerRoot " << dir_ << "\nRequestRoot " << dir_
        << "/spool\n"
        << "CacheDir " << dir_ << "/cache\nStateDir " << dir_ << "/state\nTempDir " << dir_
        << "/spool\nErrorLog " << dir_ << "/log/error_log\nAccessLog " << dir_
        << "/log/access_log\nPageLog " << dir_ << "/log/page_log\n"
        << (root ? "User lp\nGroup lp\n" : "");
    const std::string conf = dir_ + "/cupsd.conf", files = dir_ + "/cups-files.conf";
    const char* argv[] = {kCupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
    if (posix_spawn(&pid_, kCupsd, nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      pid_ = -1;
      why_ = "cupsd could not be started";
      return;
    }
    setenv("CUPS_SERVER", socket_.c_str(), 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (run_to_file({"lpstat", "-r"}, dir_ + "/lpstat.txt") != 0 ||
           read_file(dir_ + "/lpstat.txt").find("not running") != std::string::npos) {
      int status;
      if (waitpid(pid_, &status, WNOHANG) == pid_ || std::chrono::steady_clock::now() > deadline) {
        why_ = "cupsd did not start: " + read_file(dir_ + "/log/error_log");
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~CupsServer() {
    if (pid_ > 0) {
      kill(pid_, SIGCONT);
      kill(pid_, SIGTERM);
      int status;
      waitpid(pid_, &status, 0);
    }
    unsetenv("CUPS_SERVER");
    if (!dir_.empty()) run_program({"rm", "-rf", dir_});
  }
  const std::string& why() const { return why_; }
  const std::string& dir() const { return dir_; }

  // A raw queue whose device is the file out/NAME.pdf.
  bool add_queue(const std::string& name) {
    return run_to_file({"lpadmin", "-p", name, "-E", "-v", "tofile:" + output(name), "-m", "raw"},
                       dir_ + "/lpadmin.txt") == 0;
  }
  // A queue of the generic PDF driver with its default paper (PageSize A4 or Letter), whose
  // device is the file out/NAME.pdf.
  bool add_pdf_queue(const std::string& name, const std::string& paper) {
    return run_to_file({"lpadmin", "-p", name, "-E", "-v", "tofile:" + output(name), "-P",
                        kGenericPdfDriver, "-o", "PageSize=" + paper},
                       dir_ + "/lpadmin.txt") == 0;
  }
  // Stops the server as a hung one is: its socket still takes connections, nothing answers.
  void stop() { kill(pid_, SIGSTOP); }
  void resume() { kill(pid_, SIGCONT); }
  std::string output(const std::string& name) const { return dir_ + "/out/" + name + ".pdf"; }
  // The file once the server has written a whole PDF into it (at most 20 s).
  std::string wait_for_output(const std::string& name) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (access(output(name).c_str(), F_OK) == 0) return read_file(output(name));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return read_file(output(name));
  }

 private:
  pid_t pid_ = -1;
  std::string dir_, socket_, why_;
};

// A test suite's own print server: started before the suite's first test, stopped after its
// last.
template <class Base>
class CupsSuite : public Base {
 protected:
  static void SetUpTestSuite() { server_ = new CupsServer; }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  inline static CupsServer* server_ = nullptr;
};

class CupsPrint : public CupsSuite<::testing::Test> {
 protected:
  void SetUp() override {
    if (!server_->why().empty()) GTEST_SKIP() << "no print system: " << server_->why();
    for (const char* tool : {"pdftocairo", "pdftotext", "pdfinfo", "lpadmin", "lpstat"})
      if (!program_exists(tool)) GTEST_SKIP() << tool << " is not installed";
    forget_printer_choice();
  }
  void TearDown() override {
    unsetenv("RASTELLE_PRINTER");
    desktop::printer_settings().set(PrinterChoice{});
  }
};

TEST_F(CupsPrint, DefaultDestinationIsFetchedAndJobsArriveAsOnePagePdfs) {
  ASSERT_TRUE(server_->add_queue("menu2"));
  ASSERT_TRUE(server_->add_queue("menu45"));
  ASSERT_TRUE(server_->add_queue("menu7"));
  ASSERT_EQ(run_program({"lpadmin", "-d", "menu2"}), 0);

  // The first print fetches the server's default silently; headless, the dialog then cancels.
  PrinterChoice choice;
  EXPECT_FALSE(image::choose_print_destination(choice, false));
  EXPECT_EQ(desktop::printer_settings().get().kind, PrinterChoice::Kind::kCups);
  EXPECT_EQ(desktop::printer_settings().get().name, "menu2");

  // What the menu prints: a 640 x 480 capture, 2, 4.5 and 7 inches wide.
  raster::Surface capture;
  ASSERT_TRUE(capture.allocate(640, 480));
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      capture.row(y)[x] = 0xff0000;
  struct Width {
    const char* queue;
    double inches;
    Box expected;
  };
  const Width widths[] = {{"menu2", 2.0, {450, 600, 1200, 900}},
                          {"menu45", 4.5, {450, 600, 2700, 2025}},
                          {"menu7", 7.0, {450, 600, 4200, 3150}}};
  for (const Width& w : widths) {
    SCOPED_TRACE(w.queue);
    setenv("RASTELLE_PRINTER", w.queue, 1);
    ASSERT_TRUE(image::choose_print_destination(choice, false));
    EXPECT_EQ(choice.name, w.queue);
    // A queue that tells no resolution is printed at 600 dpi.
    desktop::PrinterTraits traits;
    std::string why;
    ASSERT_EQ(desktop::printer_traits(choice, traits, why), desktop::PrinterLookup::kFound) << why;
    EXPECT_EQ(traits.dpi_x, 600);
    EXPECT_TRUE(traits.takes_images);
    ASSERT_TRUE(image::print_capture(choice, "Grinwell 2", w.inches, 0.75, 0.75, capture));
    const std::string pdf = server_->wait_for_output(w.queue);
    ASSERT_NE(pdf.find("%%EOF"), std::string::npos) << "no job arrived";
    const std::string path = server_->output(w.queue);
    ASSERT_EQ(run_to_file({"pdfinfo", path}, server_->dir() + "/info.txt"), 0);
    const std::string info = read_file(server_->dir() + "/info.txt");
    EXPECT_EQ(pdf_pages(info), 1);
    EXPECT_NE(info.find("Rastelle"), std::string::npos);  // the document's title
    ASSERT_EQ(run_to_file({"pdftotext", path, "-"}, server_->dir() + "/text.txt"), 0);
    EXPECT_NE(read_file(server_->dir() + "/text.txt").find("Grinwell 2"), std::string::npos);
    Box box;
    ASSERT_TRUE(red_box_of_pdf(path, server_->dir(), box));
    EXPECT_EQ(box.left, w.expected.left);
    EXPECT_EQ(box.top, w.expected.top);
    EXPECT_EQ(box.width, w.expected.width);
    EXPECT_EQ(box.height, w.expected.height);
  }
  // Every job's name in the queues is "Rastelle".
  for (const Width& w : widths) {
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, w.queue, 0, CUPS_WHICHJOBS_ALL);
    ASSERT_EQ(n, 1) << w.queue;
    EXPECT_STREQ(jobs[0].title, "Rastelle");
    cupsFreeJobs(n, jobs);
  }
}

TEST_F(CupsPrint, ADestinationThatVanishedIsReported) {
  const PrinterChoice gone{PrinterChoice::Kind::kCups, "never-made", {}};
  raster::Surface capture;
  ASSERT_TRUE(capture.allocate(8, 8));
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(image::print_capture(gone, "T", 2.0, 0.75, 0.75, capture));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("never-made"), std::string::npos);
}

// What a queue of the generic PDF driver prints: the menu's widths on its own paper, the picture
// where the margins say. A page made for other paper would be shrunk to fit by the driver (a
// 7-inch picture made for Letter came out 6.40 inches wide on A4).
TEST_F(CupsPrint, EachQueuePrintsTheMenusWidthsOnItsOwnPaper) {
  if (access(kGenericPdfDriver, R_OK) != 0)
    GTEST_SKIP() << "the generic PDF driver (cups-filters) is not installed";
  struct Paper {
    const char* queue;
    const char* page_size;
    double width_points, height_points;
  };
  const Paper papers[] = {{"a4paper", "A4", 595.28, 841.89}, {"letterpaper", "Letter", 612, 792}};
  raster::Surface capture;
  ASSERT_TRUE(capture.allocate(640, 480));
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      capture.row(y)[x] = 0xff0000;
  for (const Paper& paper : papers) {
    SCOPED_TRACE(paper.queue);
    ASSERT_TRUE(server_->add_pdf_queue(paper.queue, paper.page_size));
    PrinterChoice choice;
    std::string why;
    ASSERT_EQ(desktop::cups_destination(paper.queue, choice, why), desktop::PrinterLookup::kFound)
        << why;
    desktop::PrinterTraits traits;
    ASSERT_EQ(desktop::printer_traits(choice, traits, why), desktop::PrinterLookup::kFound) << why;
    EXPECT_NEAR(traits.page.width, paper.width_points, 0.5);
    EXPECT_NEAR(traits.page.height, paper.height_points, 0.5);
    for (const double inches : {2.0, 4.5, 7.0}) {
      SCOPED_TRACE(inches);
      std::remove(server_->output(paper.queue).c_str());
      ASSERT_TRUE(image::print_capture(choice, "Grinwell 2", inches, 0.75, 0.75, capture));
      const std::string pdf = server_->wait_for_output(paper.queue);
      ASSERT_NE(pdf.find("%%EOF"), std::string::npos) << "no job arrived";
      const std::string path = server_->output(paper.queue);
      double width = 0, height = 0;
      ASSERT_TRUE(pdf_page_size(path, server_->dir(), width, height));
      EXPECT_NEAR(width, paper.width_points, 0.5);
      EXPECT_NEAR(height, paper.height_points, 0.5);
      // At 600 dpi: the driver's margins are a quarter inch at the left and half an inch at
      // the top, the menu's 0.75 inch from there, the picture a quarter inch under the title.
      Box box;
      ASSERT_TRUE(red_box_of_pdf(path, server_->dir(), box, false, 0, 5100, 4400));
      std::printf("%s queue: %.1f inches asked, %.4f inches wide, %.4f high on the paper\n",
                  paper.page_size, inches, box.width / 600.0, box.height / 600.0);
      EXPECT_NEAR(box.width, inches * 600, 1);
      EXPECT_NEAR(box.height, inches * 600 * 480 / 640, 1);
      EXPECT_NEAR(box.left, 600, 1);
      EXPECT_NEAR(box.top, 900, 1);
    }
  }
}

// A print system that does not answer: the server stopped, its socket still taking connections.
// Every print gives up within the print system's patience with one line that says so, and the
// window goes on repainting and can be closed meanwhile.
class StoppedCups : public CupsSuite<HeadlessTest> {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    if (!server_->why().empty()) GTEST_SKIP() << "no print system: " << server_->why();
    forget_printer_choice();
    ASSERT_TRUE(server_->add_queue("stalled"));
    ASSERT_EQ(run_program({"lpadmin", "-d", "stalled"}), 0);
    ASSERT_GE(initwindow(320, 200, "Stalled"), 0);
    server_->stop();
  }
  void TearDown() override {
    if (server_ != nullptr) server_->resume();
    HeadlessTest::TearDown();
    desktop::printer_settings().set(PrinterChoice{});
  }
  // Draws a red square and waits until the window's screen shows it.
  static bool window_repaints() {
    setfillstyle(SOLID_FILL, COLOR(255, 0, 0));
    bar(10, 10, 60, 60);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (screen_pixel(getcurrentwindow(), 30, 30) != 0xff0000u) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  static void play(std::initializer_list<std::uint32_t> keysyms) {
    for (const std::uint32_t keysym : keysyms) {
      display::Event e;
      e.type = display::EventType::kKey;
      e.keysym = keysym;
      inject_event(*current_window().window_handle, e);
    }
  }
  // Waits until more requests to the print system are running than `before`.
  static bool request_under_way(int before) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (desktop::print_requests_running() <= before) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  static double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
};

TEST_F(StoppedCups, PrintimageGivesUpWhileTheWindowRepaintsAndCloses) {
  ::testing::internal::CaptureStderr();
  // The window is named, and kept while the print runs: it is closed from here meanwhile.
  const auto host = host_registry().find(getcurrentwindow());
  ASSERT_NE(host, nullptr);
  const int before = desktop::print_requests_running();
  const auto start = std::chrono::steady_clock::now();
  std::atomic<bool> printed{false};
  std::atomic<double> took{0};
  std::thread print([&] {
    printimage(nullptr, 2.0, 0.75, 0.75, 0, 0, 319, 199, false, reinterpret_cast<HWND>(host.get()));
    took = seconds_since(start);
    printed = true;
  });
  EXPECT_TRUE(request_under_way(before));  // (the thread is joined whatever happens)
  EXPECT_TRUE(window_repaints());
  EXPECT_FALSE(printed.load());  // still waiting for the print system
  const auto closing = std::chrono::steady_clock::now();
  closegraph(ALL_WINDOWS);
  EXPECT_LT(seconds_since(closing), 2.0);
  print.join();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("the print system (CUPS) does not answer"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_LT(took.load(), 10.0);
}

TEST_F(StoppedCups, MenuPrintKeepsTheWindowRepaintingAndClosable) {
  ::testing::internal::CaptureStderr();
  namespace ks = display::keysym;
  // "Print 2\" wide...": the command runs on the window thread, which handles the marker key
  // only once the command is over.
  const int before = desktop::print_requests_running();
  play({ks::kMenu, ks::kDown, ks::kReturn, '#'});
  ASSERT_TRUE(request_under_way(before));
  EXPECT_TRUE(window_repaints());
  EXPECT_EQ(kbhit(), 0);  // the command is still waiting for the print system
  const auto closing = std::chrono::steady_clock::now();
  closegraph(ALL_WINDOWS);
  EXPECT_LT(seconds_since(closing), 2.0);
  ::testing::internal::GetCapturedStderr();
}

TEST_F(StoppedCups, MenuPrintGivesUpWithOneLineAndTheWindowGoesOn) {
  ::testing::internal::CaptureStderr();
  namespace ks = display::keysym;
  const auto start = std::chrono::steady_clock::now();
  play({ks::kMenu, ks::kDown, ks::kReturn, '#'});
  const auto end = start + std::chrono::seconds(15);
  while (!kbhit() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const double took = seconds_since(start);
  ASSERT_EQ(kbhit(), 1) << "the menu's command did not end";
  EXPECT_EQ(getch(), '#');
  EXPECT_LT(took, 10.0);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("the print system (CUPS) does not answer"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_TRUE(window_repaints());
}

}  // namespace
}  // namespace rastelle::testing

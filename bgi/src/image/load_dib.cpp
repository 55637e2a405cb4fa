// Loading a BMP file by name, with the busy cursor shown over the open windows meanwhile.
#include <dibutil.h>
#include <graphics.h>

#include "platform/desktop/fault_report.h"
#include "runtime/busy_cursor.h"

HDIB LoadDIB(const char* file_name) {
  rastelle::show_busy_cursor(true);
  HDIB dib = nullptr;
  if (HDIBFILE file = OpenDIBFile(file_name)) {
    dib = ReadDIBFile(file);
    CloseDIBFile(file);
  } else {
    rastelle::desktop::report_fault("LoadDIB", "File not found",
                                    rastelle::desktop::FaultBox::kShown);
  }
  rastelle::show_busy_cursor(false);
  return dib;
}

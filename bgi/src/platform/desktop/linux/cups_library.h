// The print system's client library (libcups), loaded the first time printing needs it rather
// than linked: a program then links without it (with -static too, where libcups.a would pull in
// the name-service, TLS and Kerberos libraries) and runs where it is not installed, printing to
// PDF files only.
#pragma once

#include <cups/cups.h>

#include <string>

namespace rastelle::desktop {

// Every call of libcups that printing makes. One list: the table's members and its loader are
// both made from it.
#define RASTELLE_CUPS_CALLS(X) \
  X(cupsAddOption)             \
  X(cupsCancelDestJob)         \
  X(cupsCopyDestInfo)          \
  X(cupsCreateDestJob)         \
  X(cupsEncryption)            \
  X(cupsFindDestDefault)       \
  X(cupsFindDestSupported)     \
  X(cupsFinishDestDocument)    \
  X(cupsFreeDestInfo)          \
  X(cupsFreeDests)             \
  X(cupsFreeOptions)           \
  X(cupsGetDestMediaByName)    \
  X(cupsGetDests2)             \
  X(cupsGetNamedDest)          \
  X(cupsGetOption)             \
  X(cupsLastErrorString)       \
  X(cupsServer)                \
  X(cupsStartDestDocument)     \
  X(cupsWriteRequestData)      \
  X(httpClose)                 \
  X(httpConnect2)              \
  X(httpSetTimeout)            \
  X(ippFindAttribute)          \
  X(ippGetCollection)          \
  X(ippGetCount)               \
  X(ippGetInteger)             \
  X(ippGetResolution)          \
  X(ippGetString)              \
  X(ippPort)                   \
  X(pwgMediaForPPD)            \
  X(pwgMediaForPWG)

// The calls, by their own names: `cups.cupsGetNamedDest(...)`.
struct CupsLibrary {
#define RASTELLE_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
  RASTELLE_CUPS_CALLS(RASTELLE_CUPS_MEMBER)
#undef RASTELLE_CUPS_MEMBER
};

// The library, loaded once per process (libcups.so.2); null, with the reason in `why`, when it
// is not installed, lacks a call, or the program is linked statically (a static program cannot
// safely load a shared library that brings a C library of its own).
const CupsLibrary* cups_library(std::string& why);

}  // namespace rastelle::desktop

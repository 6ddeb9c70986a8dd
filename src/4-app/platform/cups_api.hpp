#pragma once
// The libcups entry points the print service uses, each with the type its header declares. The
// library is opened on the first print (cups_printer.cpp); a test may stand in for it.
#include <cups/cups.h>

namespace arven {

// One entry point after another, as the list reads best.
// clang-format off
#define ARVEN_CUPS_FUNCTIONS(X)                                                                  \
  X(cupsLastError) X(cupsLastErrorString) X(cupsGetDests2) X(cupsGetDest) X(cupsFreeDests)      \
  X(cupsCopyDestInfo) X(cupsFreeDestInfo) X(cupsFindDestDefault) X(cupsGetDestMediaByName)      \
  X(cupsGetDestMediaDefault) X(ippGetString) X(cupsCreateDestJob) X(cupsStartDestDocument)      \
  X(cupsWriteRequestData) X(cupsFinishDestDocument) X(cupsCancelDestJob)
// clang-format on

struct CupsApi {
#define ARVEN_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
  ARVEN_CUPS_FUNCTIONS(ARVEN_CUPS_MEMBER)
#undef ARVEN_CUPS_MEMBER
};

// From now on the print service calls these instead of libcups (nullptr: libcups again). For
// tests of what the service does when the scheduler answers late; api must outlive every print.
void standInForCups(const CupsApi* api);

}  // namespace arven

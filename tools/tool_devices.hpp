#pragma once
// The devices a headless run prints on: the default printer where the platform layer is built.
#include "flow/session.hpp"

#ifdef ARVEN_WITH_PLATFORM
#include "platform/cups_printer.hpp"
#endif

namespace arven {

struct ToolDevices {
#ifdef ARVEN_WITH_PLATFORM
  explicit ToolDevices(Session& session) { session.printer = &printer; }
  CupsPrinter printer;
#else
  explicit ToolDevices(Session&) {}
#endif
};

}  // namespace arven

#include "platform/cups_printer.hpp"

#include <cups/cups.h>
#include <dlfcn.h>

#include <optional>
#include <utility>

namespace arven {

namespace {

// libcups brings some twenty libraries (GnuTLS, Kerberos, Avahi ...) whose start-up costs every
// run of the program, printing or not; so it is loaded on the first print, not linked. The
// headers still give the types and constants.
constexpr const char* kCupsLibrary = "libcups.so.2";

#define ARVEN_CUPS_FUNCTIONS(X)                                                                  \
  X(cupsLastError) X(cupsLastErrorString) X(cupsGetDests2) X(cupsGetDest) X(cupsFreeDests)      \
  X(cupsCopyDestInfo) X(cupsFreeDestInfo) X(cupsFindDestDefault) X(cupsGetDestMediaByName)      \
  X(cupsGetDestMediaDefault) X(ippGetString) X(cupsCreateDestJob) X(cupsStartDestDocument)      \
  X(cupsWriteRequestData) X(cupsFinishDestDocument) X(cupsCancelDestJob)

// The libcups entry points used here, each with the type its header declares.
struct CupsApi {
#define ARVEN_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
  ARVEN_CUPS_FUNCTIONS(ARVEN_CUPS_MEMBER)
#undef ARVEN_CUPS_MEMBER
};

struct CupsLoad {
  std::optional<CupsApi> api;
  std::string error;  // why api is empty
};

CupsLoad loadCups() {
  // Never closed: the library keeps state for the rest of the run.
  void* handle = dlopen(kCupsLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!handle) return {std::nullopt, std::string("the printing library ") + kCupsLibrary + " is not installed"};
  CupsApi api;
#define ARVEN_CUPS_BIND(name)                                                                      \
  api.name = reinterpret_cast<decltype(api.name)>(dlsym(handle, #name));                         \
  if (!api.name) return {std::nullopt, std::string("the printing library ") + kCupsLibrary + " has no " #name};
  ARVEN_CUPS_FUNCTIONS(ARVEN_CUPS_BIND)
#undef ARVEN_CUPS_BIND
  return {api, {}};
}

// Loaded once, on first use.
const CupsLoad& cupsLibrary() {
  static const CupsLoad load = loadCups();
  return load;
}

// Only reached once findDefault has loaded the library.
const CupsApi& cups() { return *cupsLibrary().api; }

#undef ARVEN_CUPS_FUNCTIONS

// CUPS gives paper sizes and margins in hundredths of millimetres.
double pointsFrom(int hundredthsOfMm) { return hundredthsOfMm * 72.0 / 2540.0; }

std::string lastError() {
  const char* text = cups().cupsLastErrorString();
  return text && *text ? text : "unknown error";
}

bool statusOk(ipp_status_t status) { return status <= IPP_STATUS_OK_EVENTS_COMPLETE; }

}  // namespace

CupsPrinter::~CupsPrinter() {
  if (documentOpen_) cancelJob();
  release();
}

void CupsPrinter::release() {
  if (info_) cups().cupsFreeDestInfo(info_);
  if (dests_) cups().cupsFreeDests(destCount_, dests_);
  info_ = nullptr;
  dests_ = nullptr;
  dest_ = nullptr;
  destCount_ = 0;
}

bool CupsPrinter::fail(std::string reason) {
  error_ = std::move(reason);
  return false;
}

bool CupsPrinter::findDefault(PageGeometry& geometry) {
  release();
  error_.clear();
  const CupsLoad& library = cupsLibrary();
  if (!library.api) return fail(library.error);
  const CupsApi& api = *library.api;

  destCount_ = api.cupsGetDests2(CUPS_HTTP_DEFAULT, &dests_);
  dest_ = api.cupsGetDest(nullptr, nullptr, destCount_, dests_);
  if (!dest_) {
    // No scheduler and no queues both leave an error; queues without a default leave none.
    if (api.cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
      return fail("the print service cannot be reached");  // CUPS names only a socket error here
    if (api.cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) return fail("no default printer (" + lastError() + ")");
    return fail(destCount_ > 0 ? "no printer is set as the default" : "no printer is set up");
  }
  const std::string name = dest_->name ? dest_->name : "";
  info_ = api.cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest_);
  if (!info_) return fail("the default printer " + name + " does not answer (" + lastError() + ")");

  // The queue's own default paper: cupsGetDestMediaDefault answers Letter for an A4 queue.
  cups_size_t size{};
  bool found = false;
  if (ipp_attribute_t* media = api.cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest_, info_, CUPS_MEDIA)) {
    if (const char* mediaName = api.ippGetString(media, 0, nullptr))
      found = api.cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, dest_, info_, mediaName, CUPS_MEDIA_FLAGS_DEFAULT,
                                         &size) != 0;
  }
  if (!found)
    found = api.cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest_, info_, CUPS_MEDIA_FLAGS_DEFAULT, &size) != 0;
  if (!found || size.width <= 0 || size.length <= 0)
    return fail("the default printer " + name + " names no paper size");

  geometry.width = pointsFrom(size.width);
  geometry.length = pointsFrom(size.length);
  geometry.left = pointsFrom(size.left);
  geometry.right = pointsFrom(size.right);
  geometry.top = pointsFrom(size.top);
  geometry.bottom = pointsFrom(size.bottom);
  return true;
}

bool CupsPrinter::openJob(const std::string& name) {
  if (!dest_ || !info_) return fail("no default printer");
  const CupsApi& api = cups();
  const std::string printer = dest_->name ? dest_->name : "";
  jobId_ = 0;
  if (!statusOk(api.cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest_, info_, &jobId_, name.c_str(), 0, nullptr)) ||
      jobId_ <= 0)
    return fail("the printer " + printer + " refused the job (" + lastError() + ")");
  if (api.cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest_, info_, jobId_, name.c_str(), CUPS_FORMAT_POSTSCRIPT, 0,
                                nullptr, 1) != HTTP_STATUS_CONTINUE) {
    const std::string reason = lastError();
    api.cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest_, jobId_);
    return fail("the printer " + printer + " refused the document (" + reason + ")");
  }
  documentOpen_ = true;
  return true;
}

bool CupsPrinter::sendDocument(std::string_view bytes) {
  if (!documentOpen_) return fail("no print job is open");
  if (cups().cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE)
    return fail("the report could not be sent to the printer (" + lastError() + ")");
  return true;
}

bool CupsPrinter::finishJob() {
  if (!documentOpen_) return fail("no print job is open");
  documentOpen_ = false;
  if (!statusOk(cups().cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest_, info_)))
    return fail("the printer did not take the report (" + lastError() + ")");
  return true;
}

void CupsPrinter::cancelJob() {
  if (documentOpen_) {
    documentOpen_ = false;
    cups().cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest_, info_);
  }
  if (dest_ && jobId_ > 0) cups().cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest_, jobId_);
}

}  // namespace arven

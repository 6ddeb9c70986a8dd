#include "platform/cups_printer.hpp"

#include "platform/cups_api.hpp"

#include <dlfcn.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace arven {

namespace {

// libcups brings some twenty libraries (GnuTLS, Kerberos, Avahi ...) whose start-up costs every
// run of the program, printing or not; so it is loaded on the first print, not linked. The
// headers still give the types and constants.
#define ARVEN_CUPS_LIBRARY "libcups.so.2"

struct CupsLoad {
  std::optional<CupsApi> api;
  const char* error = nullptr;  // why api is empty
};
// A service thread left waiting on a silent scheduler may still be inside libcups while main
// returns: the loaded entry points must outlive the static destructors, so they have none.
static_assert(std::is_trivially_destructible_v<CupsLoad>);

CupsLoad loadCups() {
  // Never closed: the library keeps state for the rest of the run.
  void* handle = dlopen(ARVEN_CUPS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (!handle)
    return {std::nullopt, "the printing library " ARVEN_CUPS_LIBRARY " is not installed"};
  CupsApi api;
// clang-format off
#define ARVEN_CUPS_BIND(name)                                                  \
  api.name = reinterpret_cast<decltype(api.name)>(dlsym(handle, #name));       \
  if (!api.name)                                                               \
    return {std::nullopt, "the printing library " ARVEN_CUPS_LIBRARY " has no " #name};
  // clang-format on
  ARVEN_CUPS_FUNCTIONS(ARVEN_CUPS_BIND)
#undef ARVEN_CUPS_BIND
  return {api, nullptr};
}

// Loaded once, on first use.
const CupsLoad& cupsLibrary() {
  static const CupsLoad load = loadCups();
  return load;
}

// A test's stand-in for the library, when one is set.
std::atomic<const CupsApi*> standIn{nullptr};

// The entry points for findDefault: the stand-in, or the library loaded now (nullptr, with the
// reason in error, when it cannot be).
const CupsApi* findCups(const char*& error) {
  if (const CupsApi* api = standIn.load()) return api;
  const CupsLoad& library = cupsLibrary();
  error = library.error;
  return library.api ? &*library.api : nullptr;
}

// Only reached once findDefault has found the entry points.
const CupsApi& cups() {
  if (const CupsApi* api = standIn.load()) return *api;
  return *cupsLibrary().api;
}

#undef ARVEN_CUPS_FUNCTIONS
#undef ARVEN_CUPS_LIBRARY

// CUPS gives paper sizes and margins in hundredths of millimetres.
double pointsFrom(int hundredthsOfMm) { return hundredthsOfMm * 72.0 / 2540.0; }

std::string lastError() {
  const char* text = cups().cupsLastErrorString();
  // libcups gives strerror(0) when a wait of its own ran out: that names no reason.
  if (!text || !*text || std::string_view(text) == "Success") return "unknown error";
  return text;
}

bool statusOk(ipp_status_t status) { return status <= IPP_STATUS_OK_EVENTS_COMPLETE; }

// The wait for each step of the print service: finding the printer, opening the job, sending the
// document, finishing it, cancelling it. Each step has the whole wait of its own.
constexpr std::chrono::seconds kServiceWait{15};
constexpr const char* kNoAnswer = "the print service did not answer";

}  // namespace

struct CupsPrinter::Service {
  std::mutex mutex;
  std::condition_variable changed;
  std::function<void(Service&)> task;  // queued, not yet taken
  bool busy = false;                   // a task is queued or running
  bool stop = false;
  std::function<void()> wake;
  std::thread thread;

  // Touched only on the service thread, or by the caller while no task runs.
  cups_dest_t* dests = nullptr;  // every destination; dest points into it
  int destCount = 0;
  cups_dest_t* dest = nullptr;
  cups_dinfo_t* info = nullptr;
  int jobId = 0;  // the job of the print under way (0 before its job is made)
  bool documentOpen = false;
  bool abandoned = false;  // the caller stopped waiting: the thread cleans up after itself
  bool ok = false;         // the last task's outcome, with error and geometry
  std::string error;
  PageGeometry geometry;

  bool fail(std::string reason) {
    error = std::move(reason);
    return false;
  }
  void release() {
    if (info) cups().cupsFreeDestInfo(info);
    if (dests) cups().cupsFreeDests(destCount, dests);
    info = nullptr;
    dests = nullptr;
    dest = nullptr;
    destCount = 0;
  }
};

namespace {

using Service = CupsPrinter::Service;

void cancelJobOn(Service& s);

// The service thread: runs the tasks it is given, one at a time, until told to stop.
void serve(std::shared_ptr<Service> s) {
  std::unique_lock lock(s->mutex);
  for (;;) {
    s->changed.wait(lock, [&] { return s->stop || s->task; });
    if (!s->task) break;
    auto task = std::move(s->task);
    s->task = nullptr;
    lock.unlock();
    task(*s);
    lock.lock();
    s->busy = false;
    s->changed.notify_all();
    if (s->wake) s->wake();
    if (s->stop) break;
  }
  // Left by a caller that stopped waiting, this thread alone knows whether its late answer made
  // a job on the server. The user was told "Not printed", so the job is cancelled, even one
  // whose last step went through late, rather than printed unasked or left queued half sent.
  const bool cleanUp = s->abandoned && s->jobId > 0;
  lock.unlock();
  if (cleanUp) cancelJobOn(*s);
  s->release();
}

bool findDefaultOn(Service& s) {
  s.release();
  s.jobId = 0;  // a new print: the job of the last one is no longer ours to cancel
  const char* error = nullptr;
  const CupsApi* loaded = findCups(error);
  if (!loaded) return s.fail(error);
  const CupsApi& api = *loaded;

  s.destCount = api.cupsGetDests2(CUPS_HTTP_DEFAULT, &s.dests);
  s.dest = api.cupsGetDest(nullptr, nullptr, s.destCount, s.dests);
  if (!s.dest) {
    // No scheduler and no queues both leave an error; queues without a default leave none.
    if (api.cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
      return s.fail("the print service cannot be reached");  // CUPS names only a socket error here
    if (api.cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
      return s.fail("no default printer (" + lastError() + ")");
    return s.fail(s.destCount > 0 ? "no printer is set as the default" : "no printer is set up");
  }
  const std::string name = s.dest->name ? s.dest->name : "";
  s.info = api.cupsCopyDestInfo(CUPS_HTTP_DEFAULT, s.dest);
  if (!s.info)
    return s.fail("the default printer " + name + " does not answer (" + lastError() + ")");

  // The queue's own default paper: cupsGetDestMediaDefault answers Letter for an A4 queue.
  cups_size_t size{};
  bool found = false;
  if (ipp_attribute_t* media =
          api.cupsFindDestDefault(CUPS_HTTP_DEFAULT, s.dest, s.info, CUPS_MEDIA)) {
    if (const char* mediaName = api.ippGetString(media, 0, nullptr))
      found = api.cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, s.dest, s.info, mediaName,
                                         CUPS_MEDIA_FLAGS_DEFAULT, &size) != 0;
  }
  if (!found)
    found = api.cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, s.dest, s.info, CUPS_MEDIA_FLAGS_DEFAULT,
                                        &size) != 0;
  if (!found || size.width <= 0 || size.length <= 0)
    return s.fail("the default printer " + name + " names no paper size");

  s.geometry.width = pointsFrom(size.width);
  s.geometry.length = pointsFrom(size.length);
  s.geometry.left = pointsFrom(size.left);
  s.geometry.right = pointsFrom(size.right);
  s.geometry.top = pointsFrom(size.top);
  s.geometry.bottom = pointsFrom(size.bottom);
  return true;
}

bool openJobOn(Service& s, const std::string& name) {
  if (!s.dest || !s.info) return s.fail("no default printer");
  const CupsApi& api = cups();
  const std::string printer = s.dest->name ? s.dest->name : "";
  s.jobId = 0;
  if (!statusOk(api.cupsCreateDestJob(CUPS_HTTP_DEFAULT, s.dest, s.info, &s.jobId, name.c_str(), 0,
                                      nullptr)) ||
      s.jobId <= 0)
    return s.fail("the printer " + printer + " refused the job (" + lastError() + ")");
  if (api.cupsStartDestDocument(CUPS_HTTP_DEFAULT, s.dest, s.info, s.jobId, name.c_str(),
                                CUPS_FORMAT_POSTSCRIPT, 0, nullptr, 1) != HTTP_STATUS_CONTINUE) {
    const std::string reason = lastError();
    api.cupsCancelDestJob(CUPS_HTTP_DEFAULT, s.dest, s.jobId);
    return s.fail("the printer " + printer + " refused the document (" + reason + ")");
  }
  s.documentOpen = true;
  return true;
}

bool sendDocumentOn(Service& s, const std::string& bytes) {
  if (!s.documentOpen) return s.fail("no print job is open");
  if (cups().cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()) !=
      HTTP_STATUS_CONTINUE)
    return s.fail("the report could not be sent to the printer (" + lastError() + ")");
  return true;
}

bool finishJobOn(Service& s) {
  if (!s.documentOpen) return s.fail("no print job is open");
  s.documentOpen = false;
  if (!statusOk(cups().cupsFinishDestDocument(CUPS_HTTP_DEFAULT, s.dest, s.info)))
    return s.fail("the printer did not take the report (" + lastError() + ")");
  return true;
}

void cancelJobOn(Service& s) {
  if (s.documentOpen) {
    s.documentOpen = false;
    cups().cupsFinishDestDocument(CUPS_HTTP_DEFAULT, s.dest, s.info);
  }
  if (s.dest && s.jobId > 0) cups().cupsCancelDestJob(CUPS_HTTP_DEFAULT, s.dest, s.jobId);
  s.jobId = 0;
}

}  // namespace

CupsPrinter::~CupsPrinter() {
  if (!service_) return;
  if (service_->documentOpen) cancelJob();
  if (!service_) return;  // the cancel went unanswered
  {
    std::lock_guard lock(service_->mutex);
    service_->stop = true;
    service_->changed.notify_all();
  }
  service_->thread.join();
}

bool CupsPrinter::fail(std::string reason) {
  error_ = std::move(reason);
  return false;
}

bool CupsPrinter::call(std::function<void(Service&)> task) {
  const auto deadline = std::chrono::steady_clock::now() + kServiceWait;
  if (!service_) {
    service_ = std::make_shared<Service>();
    service_->wake = wait_.wake;
    service_->thread = std::thread(serve, service_);
  }
  const std::shared_ptr<Service> s = service_;
  {
    std::lock_guard lock(s->mutex);
    s->task = std::move(task);
    s->busy = true;
    s->changed.notify_all();
  }
  bool finished;
  if (wait_.wait) {
    finished = wait_.wait(
        [s] {
          std::lock_guard lock(s->mutex);
          return !s->busy;
        },
        deadline);
  } else {
    std::unique_lock lock(s->mutex);
    finished = s->changed.wait_until(lock, deadline, [&] { return !s->busy; });
  }
  if (finished) return true;
  // Left to finish on its own thread, which then cancels a job it made and ends; the next job
  // starts a fresh one.
  {
    std::lock_guard lock(s->mutex);
    s->stop = true;
    s->abandoned = true;
    s->wake = nullptr;
  }
  s->thread.detach();
  service_.reset();
  return fail(kNoAnswer);
}

bool CupsPrinter::findDefault(PageGeometry& geometry) {
  error_.clear();
  if (!call([](Service& s) { s.ok = findDefaultOn(s); })) return false;
  if (!service_->ok) return fail(service_->error);
  geometry = service_->geometry;
  return true;
}

bool CupsPrinter::openJob(const std::string& name) {
  if (!call([name](Service& s) { s.ok = openJobOn(s, name); })) return false;
  return service_->ok || fail(service_->error);
}

bool CupsPrinter::sendDocument(std::string_view bytes) {
  if (!call([text = std::string(bytes)](Service& s) { s.ok = sendDocumentOn(s, text); }))
    return false;
  return service_->ok || fail(service_->error);
}

bool CupsPrinter::finishJob() {
  if (!call([](Service& s) { s.ok = finishJobOn(s); })) return false;
  return service_->ok || fail(service_->error);
}

void CupsPrinter::cancelJob() {
  // After a step that was not answered in time its thread cancels the job itself, once the
  // step returns (serve): nothing is left to do here.
  if (!service_) return;
  const std::string reason = error_;
  call([](Service& s) { cancelJobOn(s); });
  error_ = reason;  // the reason for cancelling stays the one to tell
}

int CupsPrinter::jobId() const { return service_ ? service_->jobId : 0; }

void standInForCups(const CupsApi* api) { standIn.store(api); }

}  // namespace arven

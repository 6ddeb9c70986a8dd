// The print service when the scheduler answers a step too late: the print fails with "the print
// service did not answer", and once the late answer comes the service's thread cancels the job
// of that print, whichever step it was, so the report the user was told is not printed does not
// come out later. A stand-in for libcups holds one chosen step until the test lets it go.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/cups_api.hpp"
#include "platform/cups_printer.hpp"

using namespace arven;
using namespace std::chrono_literals;

namespace {

enum class Step { none, findPrinter, createJob, sendDocument, finishJob };

// What the stand-in saw, shared with the service's thread.
struct Scheduler {
  std::mutex mutex;
  std::condition_variable changed;
  Step held = Step::none;  // the step that waits until released
  bool released = false;
  int created = 0;    // jobs made
  int cancelled = 0;  // the job number cancelled, 0 when none
  int freed = 0;      // times the destinations were given back (the end of a service thread)
};
Scheduler scheduler;

void holdIf(Step step) {
  std::unique_lock lock(scheduler.mutex);
  if (scheduler.held != step) return;
  scheduler.changed.wait(lock, [] { return scheduler.released; });
}

cups_dest_t printer{const_cast<char*>("stand-in"), nullptr, 1, 0, nullptr};
char printerInfo;  // any address: the service only hands it back

const CupsApi kStandIn = [] {
  CupsApi api;
  api.cupsLastError = [] { return IPP_STATUS_OK; };
  api.cupsLastErrorString = []() -> const char* { return ""; };
  api.cupsGetDests2 = [](http_t*, cups_dest_t** dests) {
    holdIf(Step::findPrinter);
    *dests = &printer;
    return 1;
  };
  api.cupsGetDest = [](const char*, const char*, int, cups_dest_t*) { return &printer; };
  api.cupsFreeDests = [](int, cups_dest_t*) {
    std::lock_guard lock(scheduler.mutex);
    ++scheduler.freed;
    scheduler.changed.notify_all();
  };
  api.cupsCopyDestInfo = [](http_t*, cups_dest_t*) {
    return reinterpret_cast<cups_dinfo_t*>(&printerInfo);
  };
  api.cupsFreeDestInfo = [](cups_dinfo_t*) {};
  api.cupsFindDestDefault = [](http_t*, cups_dest_t*, cups_dinfo_t*,
                               const char*) -> ipp_attribute_t* { return nullptr; };
  api.cupsGetDestMediaDefault = [](http_t*, cups_dest_t*, cups_dinfo_t*, unsigned,
                                   cups_size_t* size) {
    *size = cups_size_t{};
    size->width = 21000;  // A4, in hundredths of millimetres
    size->length = 29700;
    return 1;
  };
  api.cupsCreateDestJob = [](http_t*, cups_dest_t*, cups_dinfo_t*, int* job, const char*, int,
                             cups_option_t*) {
    holdIf(Step::createJob);
    std::lock_guard lock(scheduler.mutex);
    *job = ++scheduler.created;
    return IPP_STATUS_OK;
  };
  api.cupsStartDestDocument = [](http_t*, cups_dest_t*, cups_dinfo_t*, int, const char*,
                                 const char*, int, cups_option_t*,
                                 int) { return HTTP_STATUS_CONTINUE; };
  api.cupsWriteRequestData = [](http_t*, const char*, size_t) {
    holdIf(Step::sendDocument);
    return HTTP_STATUS_CONTINUE;
  };
  api.cupsFinishDestDocument = [](http_t*, cups_dest_t*, cups_dinfo_t*) {
    holdIf(Step::finishJob);
    return IPP_STATUS_OK;
  };
  api.cupsCancelDestJob = [](http_t*, cups_dest_t*, int job) {
    std::lock_guard lock(scheduler.mutex);
    scheduler.cancelled = job;
    scheduler.changed.notify_all();
    return IPP_STATUS_OK;
  };
  return api;
}();

// The caller's wait, short: a step not done within it counts as unanswered. Woken by the service
// when a step is done (done() is asked without the wait's lock, which the service takes inside
// its own).
std::mutex waitMutex;
std::condition_variable waitWoken;
bool woken = false;
ServiceWait shortWait() {
  return {[](const std::function<bool()>& done, std::chrono::steady_clock::time_point) {
            const auto until = std::chrono::steady_clock::now() + 300ms;
            while (!done()) {
              std::unique_lock lock(waitMutex);
              if (!waitWoken.wait_until(lock, until, [] { return woken; })) return done();
              woken = false;
            }
            return true;
          },
          [] {
            std::lock_guard lock(waitMutex);
            woken = true;
            waitWoken.notify_all();
          }};
}

// One print to its end or to the first step that fails; the failing step's reason.
std::string print(CupsPrinter& p) {
  PageGeometry page;
  if (!p.findDefault(page) || !p.openJob("ARVEN report") || !p.sendDocument("%!PS\n")) {
    const std::string reason = p.error();
    p.cancelJob();
    return reason;
  }
  return p.finishJob() ? "" : p.error();
}

class StandInScheduler : public testing::Test {
 protected:
  void SetUp() override {
    std::lock_guard lock(scheduler.mutex);
    scheduler.held = Step::none;
    scheduler.released = false;
    scheduler.created = scheduler.cancelled = scheduler.freed = 0;
    standInForCups(&kStandIn);
  }
  void TearDown() override { standInForCups(nullptr); }

  static void hold(Step step) {
    std::lock_guard lock(scheduler.mutex);
    scheduler.held = step;
  }
  // Lets the held step answer, then waits until the left thread has ended (it gives the
  // destinations back last).
  static void answerLateAndWaitForTheThread() {
    std::unique_lock lock(scheduler.mutex);
    const int freedBefore = scheduler.freed;
    scheduler.released = true;
    scheduler.changed.notify_all();
    ASSERT_TRUE(scheduler.changed.wait_for(lock, 10s, [&] {
      return scheduler.freed > freedBefore;
    })) << "the left thread did not end after the late answer";
  }
};

TEST_F(StandInScheduler, ALatePrintIsCancelledWhicheverStepAnsweredLate) {
  for (const Step step : {Step::createJob, Step::sendDocument, Step::finishJob}) {
    SCOPED_TRACE(static_cast<int>(step));
    SetUp();
    hold(step);
    {
      CupsPrinter p;
      p.setWait(shortWait());
      EXPECT_EQ(print(p), "the print service did not answer");
    }
    answerLateAndWaitForTheThread();
    std::lock_guard lock(scheduler.mutex);
    EXPECT_EQ(scheduler.created, 1);
    EXPECT_EQ(scheduler.cancelled, 1) << "the job of the print given up on is left on the server";
  }
}

TEST_F(StandInScheduler, AnAnsweredPrintIsKeptWhenTheNextOneFindsNoAnswer) {
  CupsPrinter p;
  p.setWait(shortWait());
  EXPECT_EQ(print(p), "");
  hold(Step::findPrinter);
  EXPECT_EQ(print(p), "the print service did not answer");
  answerLateAndWaitForTheThread();
  std::lock_guard lock(scheduler.mutex);
  EXPECT_EQ(scheduler.created, 1);
  EXPECT_EQ(scheduler.cancelled, 0) << "the printed report of the first print was cancelled";
}

}  // namespace

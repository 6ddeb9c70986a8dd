#pragma once
// The system's default printer through the CUPS library: the default destination, its default
// paper and printable area, and one PostScript document per job. The library is loaded when
// findDefault is first called; without it findDefault fails with a reason like any other.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/printer_device.hpp"

namespace arven {

// How the caller waits for the print service: until done() is true or the deadline passes,
// keeping its window alive meanwhile; it returns done(). wake() may be called from the service's
// thread when done() has become true, to end the wait at once.
struct ServiceWait {
  std::function<bool(const std::function<bool()>& done,
                     std::chrono::steady_clock::time_point deadline)>
      wait;
  std::function<void()> wake;
};

// Every CUPS call runs on a thread of its own and is waited for with a bound (each step its
// own): a scheduler that accepts the connection and never answers would otherwise hold libcups
// for minutes, and the window must stay painted meanwhile, which libcups' own timeouts do not
// give. A call that has not returned in time is left to finish on its thread, the job fails
// with "the print service did not answer", and the thread cancels the job of that print, if
// its late answer made one, before it ends.
class CupsPrinter final : public PrintBackend {
 public:
  CupsPrinter() = default;
  ~CupsPrinter() override;
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  // Without one, the calls are waited for plainly (no window to keep alive).
  void setWait(ServiceWait wait) { wait_ = std::move(wait); }

  bool findDefault(PageGeometry& geometry) override;
  bool openJob(const std::string& name) override;
  bool sendDocument(std::string_view bytes) override;
  bool finishJob() override;
  void cancelJob() override;
  std::string error() const override { return error_; }

  // The CUPS job number of the print under way or last made (0 when none).
  int jobId() const;

  struct Service;  // the thread the calls run on, and what they share

 private:
  // Runs task on the service thread; false (with error_) when it did not return within the
  // wait of one step.
  bool call(std::function<void(Service&)> task);
  bool fail(std::string reason);

  std::shared_ptr<Service> service_;
  ServiceWait wait_;
  std::string error_;
};

}  // namespace arven

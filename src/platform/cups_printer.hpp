#pragma once
// The system's default printer through the CUPS library: the default destination, its default
// paper and printable area, and one PostScript document per job. The library is loaded when
// findDefault is first called; without it findDefault fails with a reason like any other.
#include <string>
#include <string_view>

#include "console/printer_device.hpp"

struct cups_dest_s;
struct _cups_dinfo_s;

namespace arven {

class CupsPrinter final : public PrintBackend {
 public:
  CupsPrinter() = default;
  ~CupsPrinter() override;
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  bool findDefault(PageGeometry& geometry) override;
  bool openJob(const std::string& name) override;
  bool sendDocument(std::string_view bytes) override;
  bool finishJob() override;
  void cancelJob() override;
  std::string error() const override { return error_; }

  // The CUPS job number of the last job opened (0 when none).
  int jobId() const { return jobId_; }

 private:
  void release();
  bool fail(std::string reason);

  cups_dest_s* dests_ = nullptr;  // every destination; dest_ points into it
  int destCount_ = 0;
  cups_dest_s* dest_ = nullptr;
  _cups_dinfo_s* info_ = nullptr;
  int jobId_ = 0;
  bool documentOpen_ = false;
  std::string error_;
};

}  // namespace arven

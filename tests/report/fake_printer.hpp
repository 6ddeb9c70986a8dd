#pragma once
// A default printer for tests: records the jobs the printer channel sends, and can be told to
// have no default destination, to refuse the job or to lose the connection.
#include <string>
#include <string_view>
#include <vector>

#include "console/printer_device.hpp"

namespace arven::test {

// Records what the printer channel asks of the platform.
struct FakeBackend : PrintBackend {
  PageGeometry paper{595.2756, 841.8898, 18, 18, 36, 36};  // A4 as CUPS gives it
  bool hasDefault = true, acceptsJob = true, acceptsData = true;
  int lookups = 0, cancelled = 0, finished = 0;
  std::vector<std::string> jobNames, documents;
  std::string why;

  bool findDefault(PageGeometry& g) override {
    ++lookups;
    if (!hasDefault) return why = "no default printer (test)", false;
    g = paper;
    return true;
  }
  bool openJob(const std::string& name) override {
    if (!acceptsJob) return why = "job refused (test)", false;
    jobNames.push_back(name);
    documents.emplace_back();
    return true;
  }
  bool sendDocument(std::string_view bytes) override {
    if (!acceptsData) return why = "connection lost (test)", false;
    documents.back() += bytes;
    return true;
  }
  bool finishJob() override { return ++finished, true; }
  void cancelJob() override { ++cancelled; }
  std::string error() const override { return why; }
};

}  // namespace arven::test

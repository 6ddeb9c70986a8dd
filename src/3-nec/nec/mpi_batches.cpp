#include "nec/mpi_batches.hpp"

#include <mpi.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "nec/engine_output.hpp"
#include "nec/engine_runner.hpp"

namespace arven::nec {

namespace {

constexpr int kWork = 1, kStop = 2, kResult = 3;

struct JobState {
  bool joined = false;
  int rank = 0, size = 1;
  std::vector<int> cores;  // rank 0: each rank's cores
  int (*stopped)() = nullptr;
};
JobState job;

// The message bodies: counts and lengths as 8-byte numbers, texts as their bytes.
class Packer {
 public:
  void number(std::int64_t n) {
    char b[8];
    std::memcpy(b, &n, 8);
    bytes_.append(b, 8);
  }
  void text(const std::string& s) {
    number(static_cast<std::int64_t>(s.size()));
    bytes_ += s;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

class Unpacker {
 public:
  explicit Unpacker(const std::string& b) : bytes_(b) {}
  std::int64_t number() {
    std::int64_t n = 0;
    if (at_ + 8 <= bytes_.size()) std::memcpy(&n, bytes_.data() + at_, 8);
    at_ += 8;
    return n;
  }
  std::string text() {
    const auto n = static_cast<std::size_t>(std::max<std::int64_t>(0, number()));
    const std::size_t from = std::min(at_, bytes_.size());
    std::string s = bytes_.substr(from, std::min(n, bytes_.size() - from));
    at_ += n;
    return s;
  }

 private:
  const std::string& bytes_;
  std::size_t at_ = 0;
};

int termination() {
  sigset_t pending;
  if (sigpending(&pending) != 0) return 0;
  for (int sig : {SIGINT, SIGTERM, SIGHUP})
    if (sigismember(&pending, sig) == 1) return sig;
  return 0;
}

// Waits for a message from source (or any) with the tag, or for a stop signal (its number).
// Open MPI's own waits poll without rest and would take a core from the engine, so this one
// asks and sleeps, a little longer each time: quick while answers follow each other, and at
// most 50 times a second once a rank has been idle a while (a bundle's engine runs take
// seconds, so the late look costs little).
int waitForMessage(int source, int tag, MPI_Status& status) {
  constexpr long kLongestPause = 20000000;  // ns
  long pause = 20000;
  for (;;) {
    int arrived = 0;
    MPI_Iprobe(source, tag, MPI_COMM_WORLD, &arrived, &status);
    if (arrived) return 0;
    if (const int sig = job.stopped ? job.stopped() : termination()) return sig;
    const timespec t{0, pause};
    nanosleep(&t, nullptr);
    pause = std::min(pause * 2, kLongestPause);
  }
}

std::string receive(const MPI_Status& probed) {
  int count = 0;
  MPI_Get_count(&probed, MPI_BYTE, &count);
  std::string bytes(static_cast<std::size_t>(count), '\0');
  MPI_Recv(bytes.data(), count, MPI_BYTE, probed.MPI_SOURCE, probed.MPI_TAG, MPI_COMM_WORLD,
           MPI_STATUS_IGNORE);
  return bytes;
}

void send(const std::string& bytes, int to, int tag) {
  MPI_Send(bytes.data(), static_cast<int>(bytes.size()), MPI_BYTE, to, tag, MPI_COMM_WORLD);
}

// The cores this process may use: those it is bound to (mpirun binds each rank), else Slurm's
// share, else the machine's.
int ownCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  if (const char* slurm = std::getenv("SLURM_CPUS_PER_TASK")) return std::max(1, std::atoi(slurm));
  return static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
}

std::string hostName() {
  char name[MPI_MAX_PROCESSOR_NAME + 1] = {};
  int length = 0;
  MPI_Get_processor_name(name, &length);
  return std::string(name, static_cast<std::size_t>(std::max(0, length)));
}

bool launchedAsRank() {
  for (const char* v : {"OMPI_COMM_WORLD_SIZE", "PMIX_RANK", "PMI_RANK"})
    if (std::getenv(v)) return true;
  return false;
}

EngineRun failedRun(std::string message) {
  EngineRun r;
  r.status = EngineRun::Status::Failed;
  r.message = std::move(message);
  return r;
}

// What the reader takes from an engine output, as a short text it reads back to the same
// numbers (each printed as the shortest text that reads back as the same double): the
// frequency, the input impedance and the pattern tables. Sent instead of the whole output, whose
// tables of segment currents are most of its bytes and of no use to the reader.
std::string compactOutput(const std::string& output) {
  auto put = [](std::string& out, double x) {
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, x).ptr;
    out.append(buf, end);
    out += ' ';
  };
  std::string out;
  for (const FrequencyResult& r : readEngineOutput(output)) {
    out += "FREQUENCY : ";
    put(out, r.mhz);
    out += "\n";
    if (r.haveImpedance) {
      out += "ANTENNA INPUT PARAMETERS\n0 0 0 0 0 0 ";
      put(out, r.impedance.real());
      put(out, r.impedance.imag());
      out += "\n";
    }
    // The first table is the azimuth cut, the second the vertical one: an empty first table is
    // still written when a second follows.
    for (const auto* table : {&r.pattern, &r.elevation}) {
      if (table->empty() && (table == &r.elevation || r.elevation.empty())) continue;
      out += "RADIATION PATTERNS\nDEGREES\n";
      for (const PatternPoint& p : *table) {
        put(out, p.theta);
        put(out, p.phi);
        out += "0 0 ";
        put(out, p.gain);
        out += "\n";
      }
      out += "\n";
    }
  }
  return out;
}

// A worker's answer to one bundle: the run of each job in it, packed.
// signal: the stop signal that interrupted the engine, which ends the worker.
std::string solveBundle(const std::optional<std::string>& engine, const std::string& where,
                        Unpacker& in, int& signal) {
  const std::int64_t id = in.number();
  const auto jobs = static_cast<std::size_t>(std::max<std::int64_t>(0, in.number()));
  std::vector<EngineJob> bundle(jobs);
  std::vector<std::string> all;
  std::chrono::milliseconds limit{0};
  for (EngineJob& j : bundle) {
    j.limit = std::chrono::milliseconds(in.number());
    limit = std::max(limit, j.limit);
    const auto decks = static_cast<std::size_t>(std::max<std::int64_t>(0, in.number()));
    for (std::size_t d = 0; d < decks; ++d)
      j.decks.push_back(in.text()), all.push_back(j.decks.back());
  }
  std::vector<EngineRun> runs;
  if (!engine) {
    runs.push_back(failedRun(where + ": nec2c, the NEC-2 engine, is not installed there"));
  } else {
    // All decks side by side; a refusal names no deck, so then each job is run again alone to
    // tell whose it is.
    EngineRun together = runEngine(*engine, all, limit);
    if (together.status == EngineRun::Status::Refused) {
      for (const EngineJob& j : bundle) {
        runs.push_back(runEngine(*engine, j.decks, j.limit));
        for (std::string& o : runs.back().outputs) o = compactOutput(o);
        const auto s = runs.back().status;
        if (s == EngineRun::Status::Interrupted || s == EngineRun::Status::Failed) break;
      }
    } else if (together.status == EngineRun::Status::Done) {
      std::size_t at = 0;
      for (const EngineJob& j : bundle) {
        EngineRun r;
        r.status = EngineRun::Status::Done;
        for (std::size_t d = 0; d < j.decks.size(); ++d)
          r.outputs.push_back(compactOutput(together.outputs[at++]));
        runs.push_back(std::move(r));
      }
    } else {
      if (together.status == EngineRun::Status::Failed)
        together.message = where + ": " + together.message;
      runs.assign(together.status == EngineRun::Status::TimedOut ? bundle.size() : 1, together);
    }
  }
  for (const EngineRun& r : runs)
    if (r.status == EngineRun::Status::Interrupted) signal = r.signal;
  Packer out;
  out.number(id);
  out.number(static_cast<std::int64_t>(runs.size()));
  for (const EngineRun& r : runs) {
    out.number(static_cast<std::int64_t>(r.status));
    out.number(r.signal);
    out.text(r.message);
    out.number(static_cast<std::int64_t>(r.outputs.size()));
    for (const std::string& o : r.outputs) out.text(o);
  }
  return out.bytes();
}

}  // namespace

MpiJob::MpiJob(int* argc, char*** argv, int (*stopped)()) {
  job.stopped = stopped;
  if (!launchedAsRank()) return;
  // The library's own threads start with the three stop signals blocked, so they always come
  // to the program's main thread and its handling of them.
  sigset_t stops, before;
  sigemptyset(&stops);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, sig);
  pthread_sigmask(SIG_BLOCK, &stops, &before);
  MPI_Init(argc, argv);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  job.joined = true;
  MPI_Comm_rank(MPI_COMM_WORLD, &job.rank);
  MPI_Comm_size(MPI_COMM_WORLD, &job.size);
  int cores = ownCores();
  job.cores.assign(static_cast<std::size_t>(job.size), 1);
  MPI_Gather(&cores, 1, MPI_INT, job.cores.data(), 1, MPI_INT, 0, MPI_COMM_WORLD);
}

MpiJob::~MpiJob() {
  if (!job.joined) return;
  if (job.rank == 0)
    for (int r = 1; r < job.size; ++r) send("", r, kStop);
  MPI_Finalize();
  job.joined = false;
}

bool MpiJob::worker() const { return job.joined && job.rank != 0; }

int MpiJob::serve() {
  sigset_t stops, before;
  sigemptyset(&stops);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, sig);
  pthread_sigmask(SIG_BLOCK, &stops, &before);
  job.stopped = nullptr;  // the blocked signals are seen pending
  const std::optional<std::string> engine = findEngine();
  const std::string where = "rank " + std::to_string(job.rank) + " on " + hostName();
  int signal = 0;
  for (;;) {
    MPI_Status status;
    if ((signal = waitForMessage(0, MPI_ANY_TAG, status)) != 0) break;
    const std::string message = receive(status);
    if (status.MPI_TAG == kStop) break;
    Unpacker in(message);
    const std::string answer = solveBundle(engine, where, in, signal);
    if (signal != 0 || (signal = termination()) != 0) break;
    send(answer, 0, kResult);
  }
  if (signal != 0) {
    // Ends by the signal, as the launcher expects of a rank it stopped.
    std::signal(signal, SIG_DFL);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    std::raise(signal);
    return 128 + signal;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return 0;
}

int mpiWorkers() { return job.joined && job.rank == 0 ? job.size - 1 : 0; }

std::vector<EngineRun> runOnRanks(const std::vector<EngineJob>& jobs) {
  // Whole jobs in order, packed into bundles of about as many decks as the worker has cores.
  std::vector<std::optional<EngineRun>> runs(jobs.size());
  std::size_t next = 0;
  std::vector<std::vector<std::size_t>> given(static_cast<std::size_t>(job.size));
  std::optional<EngineRun> stop;  // the interrupt or failure that ends the batch
  auto giveWork = [&](int rank) {
    if (next >= jobs.size() || stop) return;
    const std::size_t room =
        static_cast<std::size_t>(std::max(1, job.cores[static_cast<std::size_t>(rank)]));
    std::vector<std::size_t>& mine = given[static_cast<std::size_t>(rank)];
    std::size_t decks = 0;
    while (next < jobs.size() && (mine.empty() || decks + jobs[next].decks.size() <= room)) {
      decks += jobs[next].decks.size();
      mine.push_back(next++);
    }
    Packer p;
    p.number(static_cast<std::int64_t>(mine.front()));
    p.number(static_cast<std::int64_t>(mine.size()));
    for (std::size_t j : mine) {
      p.number(jobs[j].limit.count());
      p.number(static_cast<std::int64_t>(jobs[j].decks.size()));
      for (const std::string& d : jobs[j].decks) p.text(d);
    }
    send(p.bytes(), rank, kWork);
  };
  for (int r = 1; r < job.size; ++r) giveWork(r);
  auto busy = [&] {
    for (const auto& g : given)
      if (!g.empty()) return true;
    return false;
  };
  while (busy()) {
    MPI_Status status;
    if (const int sig = waitForMessage(MPI_ANY_SOURCE, kResult, status)) {
      std::string ranks;
      for (std::size_t r = 1; r < given.size(); ++r)
        if (!given[r].empty()) ranks += (ranks.empty() ? "" : ", ") + std::to_string(r);
      EngineRun r;
      r.status = EngineRun::Status::Interrupted;
      r.signal = sig;
      r.message = std::string("stopped by ") + strsignal(sig) + " while rank(s) " + ranks +
                  " of the MPI job were solving";
      stop = r;
      break;
    }
    const std::string message = receive(status);
    std::vector<std::size_t>& mine = given[static_cast<std::size_t>(status.MPI_SOURCE)];
    Unpacker in(message);
    in.number();  // the bundle's first job, as sent
    const auto count = static_cast<std::size_t>(std::max<std::int64_t>(0, in.number()));
    for (std::size_t i = 0; i < count && i < mine.size(); ++i) {
      EngineRun r;
      r.status = static_cast<EngineRun::Status>(in.number());
      r.signal = static_cast<int>(in.number());
      r.message = in.text();
      const auto outputs = static_cast<std::size_t>(std::max<std::int64_t>(0, in.number()));
      for (std::size_t o = 0; o < outputs; ++o) r.outputs.push_back(in.text());
      if (r.status == EngineRun::Status::Interrupted || r.status == EngineRun::Status::Failed) {
        if (r.status == EngineRun::Status::Interrupted)
          r.status = EngineRun::Status::Failed,
          r.message =
              "rank " + std::to_string(status.MPI_SOURCE) + " of the MPI job was " + r.message;
        if (!stop) stop = r;
      }
      runs[mine[i]] = std::move(r);
    }
    if (count < mine.size() && !stop)
      stop = failedRun("rank " + std::to_string(status.MPI_SOURCE) + " answered " +
                       std::to_string(count) + " of " + std::to_string(mine.size()) + " jobs");
    mine.clear();
    giveWork(status.MPI_SOURCE);
  }
  std::vector<EngineRun> out;
  for (std::optional<EngineRun>& r : runs) {
    if (!r) break;
    const auto s = r->status;
    out.push_back(std::move(*r));
    if (s == EngineRun::Status::Failed) return out;
  }
  if (stop && out.size() < jobs.size()) out.push_back(*stop);
  return out;
}

}  // namespace arven::nec

#include "kit/text_check.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "host/processors.h"
#include "kit/line_cutter.h"
#include "kit/written_count.h"
#include "text/line_ends.h"

namespace varno1::kit {
namespace {

constexpr uint64_t kLeastPerThread = 8 << 20;
constexpr size_t kMostThreads = 8;
constexpr size_t kCutWindow = 1 << 20;

struct Run {
  uint64_t start;
  uint64_t end;
  SurveyFindings findings;
  std::optional<uint64_t> end_mark;
  bool failed = false;
  size_t written = 0;          // with a key: the lines the tool's scan writes in the run
  bool count_stopped = false;  // the scan stopped at a line too long in the run
};

// Where the runs of lines start: near equal shares of the file, each moved on to the first
// line start that its bytes tell; one run for each processor the process may use.
std::vector<Run> PlanRuns(const std::string& path, const TextFileInfo& info) {
  size_t threads = std::clamp<size_t>(static_cast<size_t>(host::UsableProcessors()), 1, kMostThreads);
  threads = static_cast<size_t>(std::min<uint64_t>(threads, info.size / kLeastPerThread + 1));
  std::vector<uint64_t> starts{0};
  for (size_t k = 1; k < threads; ++k) {
    uint64_t share = info.size / threads * k;
    if (share <= starts.back()) continue;
    TextReader reader(path, info, share - 1, kCutWindow);
    std::string_view window = reader.NextBlock();
    std::optional<size_t> start = FirstOwnLineStart(window);
    if (start) starts.push_back(share - 1 + *start);
  }
  std::vector<Run> runs;
  for (size_t k = 0; k < starts.size(); ++k) {
    uint64_t end = k + 1 < starts.size() ? starts[k + 1] : info.size;
    if (end > starts[k] || k == 0) runs.push_back(Run{starts[k], end, {}, {}, false, 0, false});
  }
  return runs;
}

// The survey of a run's lines and, with a key, the tool's scan over the same blocks: the scan
// keeps nothing from one line to the next that changes what it writes, so each run counts its
// own lines (a line too long stops the count of the runs after it, see CheckText).
void SurveyRun(const std::string& path, const TextFileInfo& info, host::DoubleByteEncoding encoding,
               const std::string& key, Run& run) {
  TextSurvey survey(encoding, key);
  LineCutter cutter(survey);
  std::optional<WrittenCount> count;
  if (!key.empty()) count.emplace(key);
  TextReader reader(path, info, run.start, run.end - run.start);
  for (std::string_view block = reader.NextBlock(); !block.empty(); block = reader.NextBlock()) {
    cutter.Feed(block);
    if (count) count->Feed(block);
  }
  cutter.Finish();
  if (count) {
    count->Finish();
    run.written = count->written();
    run.count_stopped = count->stopped();
  }
  run.failed = reader.failed();
  if (reader.end_mark()) run.end_mark = reader.position();
  run.findings = survey.TakeFindings();
}

}  // namespace

TextCheck CheckText(const std::string& path, const TextFileInfo& info,
                    host::DoubleByteEncoding encoding, const std::string& key) {
  // A stream is read once, as one run.
  std::vector<Run> runs = info.disk_file ? PlanRuns(path, info)
                                         : std::vector<Run>{Run{0, UINT64_MAX, {}, {}, false, 0, false}};
  {
    std::vector<std::jthread> threads;
    for (size_t k = 1; k < runs.size(); ++k) {
      threads.emplace_back([&, k] { SurveyRun(path, info, encoding, key, runs[k]); });
    }
    SurveyRun(path, info, encoding, key, runs[0]);
  }
  TextCheck check;
  if (!key.empty()) check.written = 0;
  bool counting = true;  // until a run's scan stopped: the tool writes nothing after that line
  for (Run& run : runs) {
    check.survey.Join(run.findings);
    check.read_failed |= run.failed;
    if (counting && check.written) *check.written += run.written;
    counting &= !run.count_stopped;
    if (run.end_mark) {
      check.end_mark = run.end_mark;
      break;  // nothing after it is read
    }
  }
  return check;
}

}  // namespace varno1::kit

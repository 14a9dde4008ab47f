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
};

// Where the runs of lines start: near equal shares of the file, each moved on to the first
// line start that its bytes tell. One run for each processor the process may use, but for one
// that counts the written lines when there is a key to count.
std::vector<Run> PlanRuns(const std::string& path, const TextFileInfo& info, bool counting) {
  int processors = host::UsableProcessors() - (counting ? 1 : 0);
  size_t threads = std::clamp<size_t>(static_cast<size_t>(std::max(processors, 1)), 1, kMostThreads);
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
    if (end > starts[k] || k == 0) runs.push_back(Run{starts[k], end, {}, {}, false});
  }
  return runs;
}

void SurveyRun(const std::string& path, const TextFileInfo& info, host::DoubleByteEncoding encoding,
               const std::string& key, Run& run) {
  TextSurvey survey(encoding, key);
  LineCutter cutter(survey);
  TextReader reader(path, info, run.start, run.end - run.start);
  for (std::string_view block = reader.NextBlock(); !block.empty(); block = reader.NextBlock()) {
    cutter.Feed(block);
  }
  cutter.Finish();
  run.failed = reader.failed();
  if (reader.end_mark()) run.end_mark = reader.position();
  run.findings = survey.TakeFindings();
}

void CountWritten(const std::string& path, const TextFileInfo& info, WrittenCount& count,
                  bool& failed) {
  TextReader reader(path, info, 0);
  for (std::string_view block = reader.NextBlock(); !block.empty(); block = reader.NextBlock()) {
    if (!count.Feed(block)) return;
  }
  count.Finish();
  failed = reader.failed();
}

// A stream is read once: the survey and the count take each block in turn.
TextCheck CheckStream(const std::string& path, const TextFileInfo& info,
                      host::DoubleByteEncoding encoding, const std::string& key) {
  TextCheck check;
  TextSurvey survey(encoding, key);
  LineCutter cutter(survey);
  std::optional<WrittenCount> count;
  if (!key.empty()) count.emplace(key);
  TextReader reader(path, info, 0);
  for (std::string_view block = reader.NextBlock(); !block.empty(); block = reader.NextBlock()) {
    cutter.Feed(block);
    if (count) count->Feed(block);
  }
  cutter.Finish();
  if (count) {
    count->Finish();
    check.written = count->written();
  }
  check.read_failed = reader.failed();
  check.survey = survey.TakeFindings();
  return check;
}

}  // namespace

TextCheck CheckText(const std::string& path, const TextFileInfo& info,
                    host::DoubleByteEncoding encoding, const std::string& key) {
  if (!info.disk_file) return CheckStream(path, info, encoding, key);
  std::vector<Run> runs = PlanRuns(path, info, !key.empty());
  std::optional<WrittenCount> count;
  bool count_failed = false;
  if (!key.empty()) count.emplace(key);
  {
    std::vector<std::jthread> threads;
    if (count) threads.emplace_back([&] { CountWritten(path, info, *count, count_failed); });
    for (size_t k = 1; k < runs.size(); ++k) {
      threads.emplace_back([&, k] { SurveyRun(path, info, encoding, key, runs[k]); });
    }
    SurveyRun(path, info, encoding, key, runs[0]);
  }
  TextCheck check;
  check.read_failed = count_failed;
  for (Run& run : runs) {
    check.survey.Join(run.findings);
    check.read_failed |= run.failed;
    if (run.end_mark) {
      check.end_mark = run.end_mark;
      break;  // nothing after it is read
    }
  }
  if (count) check.written = count->written();
  return check;
}

}  // namespace varno1::kit

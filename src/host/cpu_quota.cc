/*
 * Works out a processor count from quota texts and finds the process's groups in a cgroup list.
 * Both quota forms end in ProcessorsOfQuota, since ProcessorsOfCpuMax only splits its text in two.
 * The caller passes the texts in; nothing is read from the system here.
 */
#include "host/cpu_quota.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

namespace varno1::host {
namespace {

std::string_view Trimmed(std::string_view text) {
  const std::string_view kBlanks = " \t\r\n";
  size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::optional<int64_t> NumberOf(std::string_view text) {
  text = Trimmed(text);
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, so "100x" is refused, as is a number too large for 64 bits.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<int> ProcessorsOfQuota(std::string_view quota, std::string_view period) {
  std::optional<int64_t> q = NumberOf(quota);
  std::optional<int64_t> p = NumberOf(period);
  // "max" has already failed as a number; this stops -1 and a zero period, which would divide by
  // zero.
  if (!q || !p || *q <= 0 || *p <= 0) return std::nullopt;
  // 150000 over 100000 gives 1 plus 1 for the remainder, so 2.
  int64_t processors = *q / *p + (*q % *p != 0);
  return static_cast<int>(std::min<int64_t>(processors, std::numeric_limits<int>::max()));
}

std::optional<int> ProcessorsOfCpuMax(std::string_view cpu_max) {
  cpu_max = Trimmed(cpu_max);
  size_t blank = cpu_max.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  return ProcessorsOfQuota(cpu_max.substr(0, blank), cpu_max.substr(blank + 1));
}

ProcessGroups ParseProcessGroups(std::string_view cgroup_list) {
  ProcessGroups groups;
  while (!cgroup_list.empty()) {
    size_t end = cgroup_list.find('\n');
    std::string_view line = cgroup_list.substr(0, end);
    cgroup_list = end == std::string_view::npos ? std::string_view() : cgroup_list.substr(end + 1);
    size_t first = line.find(':');
    // Only the first two colons separate fields; later ones belong to the path.
    size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    std::string_view controllers = line.substr(first + 1, second - first - 1);
    std::string path(line.substr(second + 1));
    if (line.substr(0, first) == "0" && controllers.empty()) {
      groups.unified = path;
      continue;
    }
    for (std::string_view rest = controllers; !rest.empty();) {
      size_t comma = rest.find(',');
      // Whole names are compared, so "cpuacct" does not pass for "cpu".
      if (rest.substr(0, comma) == "cpu") groups.cpu = path;
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
  }
  return groups;
}

}  // namespace varno1::host

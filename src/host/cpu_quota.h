// How many processors a control group's CPU quota lets the process keep busy, from the texts
// the system shows for it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varno1::host {

// A quota of `quota` microseconds in every `period`, as whole processors rounded up; nothing
// when there is no limit ("max", or a negative quota) or a text is not a number.
std::optional<int> ProcessorsOfQuota(std::string_view quota, std::string_view period);

// The unified hierarchy's "cpu.max": "max PERIOD" or "QUOTA PERIOD".
std::optional<int> ProcessorsOfCpuMax(std::string_view cpu_max);

// The process's groups as its cgroup list tells them: the unified hierarchy's ("0::PATH") and
// the older hierarchy's that holds the "cpu" controller ("N:cpu,cpuacct:PATH").
struct ProcessGroups {
  std::optional<std::string> unified;
  std::optional<std::string> cpu;
};
ProcessGroups ParseProcessGroups(std::string_view cgroup_list);

}  // namespace varno1::host

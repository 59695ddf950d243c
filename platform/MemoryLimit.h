#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The memory this process may use, as the machine sets it: the limit of its control group
// (cgroup v2 memory.max, or v1 memory.limit_in_bytes, the smallest on the way up to the root),
// which is what a container's, a Kubernetes pod's or a Slurm allocation's memory becomes; 0
// when there is none. `procCgroup` is the text of /proc/self/cgroup, `mount` the folder the
// control groups are mounted at ("/sys/fs/cgroup/").
uint64_t CgroupMemoryLimit(const std::string& procCgroup, const std::string& mount);

// The machine's memory in bytes.
uint64_t MachineMemory();

// The default budget of a run's worker processes: the control group's limit less what the
// process that runs them keeps for itself (kOwnReserve) when there is a limit, else half of
// the machine's memory.
constexpr uint64_t kOwnReserve = uint64_t{64} << 20;
uint64_t DefaultMemoryLimit();

}  // namespace platform

#pragma once
// The process's priority class, as a nice value set with setpriority(PRIO_PROCESS) for the whole
// process. Lowering the priority (a higher nice value) is always allowed; raising it (a nice value
// below the current one, as for "High" or "Above Normal") needs CAP_SYS_NICE or a raised
// RLIMIT_NICE, and without them the call is refused and the priority stays. Tests put a recorder
// in place of the real call with setPriorityHandler().
#include <functional>

namespace kvl::power {

// Sets the process's nice value (-20 highest to 19 lowest); false when the system refused it.
bool setProcessNice(int nice);

using PriorityHandler = std::function<bool(int nice)>;
// Replaces the real call (nullptr restores it); returns the previous handler.
PriorityHandler setPriorityHandler(PriorityHandler handler);

}  // namespace kvl::power

/*
 * Passes a nice value to the installed handler if there is one, otherwise to setpriority, where 0
 * means success; both public functions share one static handler slot.
 */
#include "platform/power/ProcessPriority.h"

#include <sys/resource.h>

namespace kvl::power {

namespace {

PriorityHandler& handlerSlot() {
    static PriorityHandler handler;
    return handler;
}

}  // namespace

bool setProcessNice(int nice) {
    if (handlerSlot()) return handlerSlot()(nice);
    return setpriority(PRIO_PROCESS, 0, nice) == 0;
}

PriorityHandler setPriorityHandler(PriorityHandler handler) {
    PriorityHandler previous = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return previous;
}

}  // namespace kvl::power

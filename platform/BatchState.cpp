/*
 * Holds the process's single BatchState, created on the first AppBatchState call.
 */
#include "platform/BatchState.h"

namespace boxmoor {

BatchState& AppBatchState() {
    static BatchState state;
    return state;
}

} // namespace boxmoor

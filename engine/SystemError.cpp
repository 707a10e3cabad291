#include "engine/SystemError.h"

#include <cstring>

namespace boxmoor {

std::string SystemErrorText(int error) {
    char buffer[256];
    // The GNU form: the text is in buffer or in static storage it points at.
    return strerror_r(error, buffer, sizeof buffer);
}

} // namespace boxmoor

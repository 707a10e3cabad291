#pragma once

#include "engine/Guid.h"

#include <string>
#include <string_view>

namespace boxmoor::script {

// Reads the registry form "{01234567-89AB-CDEF-0123-456789ABCDEF}" (hex digits
// in either case). Anything else gives false and the all-zero GUID.
bool GuidFromRegistryText(std::u16string_view text, GUID& guid);
// The registry form, upper-case hex digits.
std::u16string GuidToRegistryText(const GUID& guid);

} // namespace boxmoor::script

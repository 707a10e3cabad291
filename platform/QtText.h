#pragma once

#include "resources/Strings.h"

#include <QtCore/QString>

#include <string_view>

namespace boxmoor {

// Wide text of the engine, the scripts and the string table as a QString: a
// copy of the same UTF-16 code units, no re-encoding.
inline QString ToQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The string table entry as a QString.
inline QString LoadQString(res::StringId id) {
    return ToQString(res::LoadString(id));
}

} // namespace boxmoor

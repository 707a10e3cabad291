#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

namespace boxmoor {

// A name or path for output that a script or a terminal reads: each control
// character (U+0000..U+001F, U+007F..U+009F) and '%' itself becomes '%' and
// two hex digits of its code, and each byte of a disk path that was not
// UTF-8 (carried as U+DC80..U+DCFF) becomes '%' and that byte. Nothing is
// dropped, and the escaped text reads back unambiguously.
QString EscapedForOutput(QStringView text);

} // namespace boxmoor

#pragma once

#include <QString>

class QLabel;

namespace boxmoor {

// A label that shows a value (a size, a path) is read by assistive
// technology by its name, and a bare value says nothing of what it is: the
// name says what the value is and the description holds the value.
void NameValueLabel(QLabel& label, const QString& what);
void SetLabelValue(QLabel& label, const QString& value);

} // namespace boxmoor

#include "views/AccessibleValue.h"

#include <QLabel>

namespace boxmoor {

void NameValueLabel(QLabel& label, const QString& what) {
    QString name = what;
    // A field's title ends with a colon; the name is the title alone.
    if (name.endsWith(u':'))
        name.chop(1);
    label.setAccessibleName(name);
}

void SetLabelValue(QLabel& label, const QString& value) {
    label.setText(value);
    label.setAccessibleDescription(value);
}

} // namespace boxmoor

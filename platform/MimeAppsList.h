#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace boxmoor {

// The [Default Applications] group of a mimeapps.list file, read and changed
// without touching anything else the file holds.
class MimeAppsList {
public:
    explicit MimeAppsList(QString text = {});

    // The desktop entries named as the type's default, in their order.
    QStringList DefaultsFor(QStringView mimeType) const;
    // Puts the entry first among the type's defaults, keeping the others
    // behind it.
    void MakeDefault(const QString& mimeType, const QString& desktopId);

    const QString& Text() const { return m_text; }

private:
    QString m_text;
};

// The mimeapps.list files that decide a type's default, the strongest first:
// in the user's and the system's configuration folders, then in the
// applications folders, each desktop's own list before the common one.
QStringList MimeAppsListFiles();

} // namespace boxmoor

#pragma once

#include <QFontMetrics>
#include <QLabel>
#include <QString>

namespace boxmoor {

// Shortens a path to `width` pixels by putting "..." in its middle, keeping
// the start and as much as possible of the part after the last separator
// ('\' in archive paths, '/' on disk). A text that fits is returned as it is.
QString ElidePathMiddle(const QString& path, const QFontMetrics& metrics, int width);

// A status line of the progress windows: one line in the status-bar font,
// long paths shortened in the middle, and set only when the shown text
// changes so that repeated reports do not flicker.
class CPathEdit : public QLabel {
    Q_OBJECT

public:
    explicit CPathEdit(QWidget* parent = nullptr);

    void SetPath(const QString& path);

    // Room kept free on each side.
    static constexpr int kMargin = 4;
};

} // namespace boxmoor

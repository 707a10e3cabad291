/*
 * Shortens a path by measuring candidate strings in the label's own font, and sets it on a status
 * label whose width, less the side margins, must be final before SetPath is called.
 */
#include "progress/gui/PathEdit.h"

#include <QApplication>

#include <algorithm>

namespace boxmoor {

using namespace Qt::StringLiterals;

QString ElidePathMiddle(const QString& path, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    const qsizetype separator = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    if (separator < 0)
        return metrics.elidedText(path, Qt::ElideMiddle, width);
    // For "C:\maps\a.dat" the head is "C:\maps" and the tail "...\a.dat": the separator stays with
    // the file name.
    const QString head = path.left(separator);
    const QString tail = u"..."_s + path.mid(separator);
    if (metrics.horizontalAdvance(tail) > width)
        return metrics.elidedText(tail, Qt::ElideRight, width);
    // The longest start of the head that still fits before the ellipsis.
    qsizetype fits = 0;
    // The whole head counts as too long from the start: the path did not fit, and with the
    // ellipsis it is longer still.
    qsizetype tooLong = head.size();
    while (tooLong - fits > 1) {
        const qsizetype middle = (fits + tooLong) / 2;
        if (metrics.horizontalAdvance(head.left(middle) + tail) <= width)
            fits = middle;
        else
            tooLong = middle;
    }
    return head.left(fits) + tail;
}

CPathEdit::CPathEdit(QWidget* parent) : QLabel(parent) {
    setFont(QApplication::font("QStatusBar"));
    setContentsMargins(kMargin, 0, kMargin, 0);
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

void CPathEdit::SetPath(const QString& path) {
    const QString shown = ElidePathMiddle(path, fontMetrics(), width() - 2 * kMargin);
    if (shown != text())
        setText(shown);
}

} // namespace boxmoor

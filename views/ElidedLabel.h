#pragma once

#include <QLabel>

namespace boxmoor {

// A one-line label for a text that may be longer than the room it gets (a
// path): cut in the middle with an ellipsis, whole in its tooltip, and whole
// to assistive technology.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;

    // The text as drawn in the label's present width.
    QString ShownText() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace boxmoor

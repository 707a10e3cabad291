#pragma once

class QMimeData;

namespace boxmoor {

// Answers the data requests of a drag's receivers that the toolkit leaves
// unanswered. GTK 4 receivers (Nautilus) ask for the drag's data on X11
// with the time CurrentTime, while the pointer is over them and again at
// the drop; Qt answers only requests that carry a time of its own drop, so
// they get nothing and refuse the drop.
class IDragDataServer {
public:
    virtual ~IDragDataServer() = default;
    // From now on, requests of that kind get data's formats. Call it once the
    // drag runs; data must outlive this object.
    virtual void Serve(const QMimeData& data) = 0;
};

} // namespace boxmoor

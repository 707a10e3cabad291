#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <memory>
#include <optional>

namespace boxmoor {

// The X11 direct-save protocol of a drag (XdndDirectSave0): the drag offers
// a file name on its source window; a receiver that speaks the protocol
// writes back the address of that file in the folder the user dropped on,
// asks the source, through the drag's data in this format, to write it
// there, and reads one byte back: success, failure (the receiver may then
// take another format) or an error the source has told the user of.
inline constexpr QStringView kDirectSaveFormat = u"XdndDirectSave0";
inline constexpr char kDirectSaveSuccess = 'S';
inline constexpr char kDirectSaveFailure = 'F';
inline constexpr char kDirectSaveError = 'E';

// The offer of one running drag.
class IDirectSaveOffer {
public:
    virtual ~IDirectSaveOffer() = default;
    // Puts the name on the running drag's source window; false when no drag
    // of this program runs on the display.
    virtual bool Offer(const QString& fileName) = 0;
    // The address a receiver wrote back; empty while it wrote none.
    virtual QByteArray RequestedAddress() const = 0;
    // Takes the name off the window, unless a later drag has put its own.
    virtual void Withdraw() = 0;
};

// The local folder the address a receiver wrote back lies in: a file://
// address of this machine (no host, "localhost" or this host's name) with an
// absolute path whose last piece is a name, and no "." or ".." on the way.
// Nothing for anything else.
std::optional<QString> DirectSaveFolder(const QByteArray& address, const QString& hostName);

} // namespace boxmoor

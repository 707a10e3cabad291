#pragma once

#include "platform/MessageFormat.h"
#include "platform/QtText.h"
#include "platform/WindowRef.h"
#include "resources/Strings.h"

#include <QtCore/QString>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace boxmoor {

// Message box types keep the values the engine and the rest of the program
// pass around (the engine asks for type 16: error icon, OK button). A type
// is one button set + one icon + one default button, or-ed together.
using MessageBoxType = std::uint32_t;

inline constexpr MessageBoxType MB_OK = 0x0;
inline constexpr MessageBoxType MB_OKCANCEL = 0x1;
inline constexpr MessageBoxType MB_ABORTRETRYIGNORE = 0x2;
inline constexpr MessageBoxType MB_YESNOCANCEL = 0x3;
inline constexpr MessageBoxType MB_YESNO = 0x4;
inline constexpr MessageBoxType MB_RETRYCANCEL = 0x5;
inline constexpr MessageBoxType MB_TYPEMASK = 0xF;

inline constexpr MessageBoxType MB_ICONERROR = 0x10;
inline constexpr MessageBoxType MB_ICONQUESTION = 0x20;
inline constexpr MessageBoxType MB_ICONEXCLAMATION = 0x30;
inline constexpr MessageBoxType MB_ICONINFORMATION = 0x40;
inline constexpr MessageBoxType MB_ICONMASK = 0xF0;

inline constexpr MessageBoxType MB_DEFBUTTON1 = 0x000;
inline constexpr MessageBoxType MB_DEFBUTTON2 = 0x100;
inline constexpr MessageBoxType MB_DEFBUTTON3 = 0x200;
inline constexpr MessageBoxType MB_DEFMASK = 0xF00;

// The buttons' answers, also the end codes of the progress windows.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

enum class MessageIcon { None, Error, Question, Warning, Information };

// What a type means, for every implementation of the boxes alike.
std::vector<int> MessageBoxButtons(MessageBoxType type); // left to right
int MessageBoxDefaultAnswer(MessageBoxType type);        // the default button's answer
int MessageBoxSafeAnswer(MessageBoxType type); // the declining answer (No, Cancel, Abort, OK)
MessageIcon MessageBoxIcon(MessageBoxType type);

// Shows message boxes. Called on the UI thread only; blocks until answered.
// A window implementation uses a modal QMessageBox owned by `owner` (already
// resolved: a null owner means no owner at all); the console one prints.
class IMessageBoxService {
public:
    virtual ~IMessageBoxService() = default;
    virtual int Show(const WindowRef& owner, const QString& text, const QString& caption,
                     MessageBoxType type) = 0;
};

// Shows a box through the installed service from any thread: a call from a
// worker runs on the UI thread while the worker waits. A null owner means the
// main window. Returns the button pressed.
int ShowMessageBox(const WindowRef& owner, const QString& text, const QString& caption,
                   MessageBoxType type);

// A box whose caption and text come from the string table, the text's
// inserts filled in by FormatMessageText.
int MessageBoxFromIds(const WindowRef& owner, MessageBoxType type, res::StringId caption,
                      res::StringId text, std::initializer_list<MessageInsert> inserts = {});

// The same through a given service, for callers that bring their own; the
// owner is used as it is (null: no owner).
int ShowMessageBoxThrough(IMessageBoxService& boxes, const WindowRef& owner, const QString& text,
                          const QString& caption, MessageBoxType type);
int MessageBoxFromIdsThrough(IMessageBoxService& boxes, const WindowRef& owner, MessageBoxType type,
                             res::StringId caption, res::StringId text,
                             std::initializer_list<MessageInsert> inserts);

} // namespace boxmoor

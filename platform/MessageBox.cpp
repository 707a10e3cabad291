/*
 * Decodes message box types one masked field at a time and passes requests for a box to the UI
 * thread. The variants taking string ids build their texts on the calling thread, then share the
 * path of the plain ones. Service and owner are likewise settled before the hand-over.
 */
#include "platform/MessageBox.h"

#include "platform/PlatformServices.h"
#include "platform/UiThread.h"

namespace boxmoor {

std::vector<int> MessageBoxButtons(MessageBoxType type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    // MB_OK and unknown sets such as 0x6 land here, so the list is never empty and front() below
    // is valid.
    default:
        return {IDOK};
    }
}

int MessageBoxDefaultAnswer(MessageBoxType type) {
    const std::vector<int> buttons = MessageBoxButtons(type);
    // MB_YESNO | MB_DEFBUTTON2 is 0x104: the shift gives index 1, IDNO. With MB_DEFBUTTON3 index 2
    // is past the two buttons, and the first, IDYES, is taken.
    const std::size_t index = (type & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

// Ignores the default button field: plain MB_YESNO defaults to IDYES but declines with IDNO.
int MessageBoxSafeAnswer(MessageBoxType type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
        return IDCANCEL;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    case MB_YESNO:
        return IDNO;
    default:
        return IDOK;
    }
}

// The icon field is one value, not separate flags: 0x30 is Warning, although it holds the bits of
// both 0x10 and 0x20.
MessageIcon MessageBoxIcon(MessageBoxType type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        return MessageIcon::Error;
    case MB_ICONQUESTION:
        return MessageIcon::Question;
    case MB_ICONEXCLAMATION:
        return MessageIcon::Warning;
    case MB_ICONINFORMATION:
        return MessageIcon::Information;
    default:
        return MessageIcon::None;
    }
}

int ShowMessageBoxThrough(IMessageBoxService& boxes, const WindowRef& owner, const QString& text,
                          const QString& caption, MessageBoxType type) {
    // Capturing by reference relies on the caller waiting here until Show has returned.
    return SendToUiThread([&] { return boxes.Show(owner, text, caption, type); });
}

int MessageBoxFromIdsThrough(IMessageBoxService& boxes, const WindowRef& owner, MessageBoxType type,
                             res::StringId caption, res::StringId text,
                             std::initializer_list<MessageInsert> inserts) {
    return ShowMessageBoxThrough(boxes, owner, FormatMessageText(LoadQString(text), inserts),
                                 LoadQString(caption), type);
}

int ShowMessageBox(const WindowRef& owner, const QString& text, const QString& caption,
                   MessageBoxType type) {
    return ShowMessageBoxThrough(MessageBoxes(), OwnerOrMainWindow(owner), text, caption, type);
}

int MessageBoxFromIds(const WindowRef& owner, MessageBoxType type, res::StringId caption,
                      res::StringId text, std::initializer_list<MessageInsert> inserts) {
    return MessageBoxFromIdsThrough(MessageBoxes(), OwnerOrMainWindow(owner), type, caption, text,
                                    inserts);
}

} // namespace boxmoor

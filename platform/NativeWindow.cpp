#include "platform/NativeWindow.h"

#include "platform/DisplayProbe.h"

#include <QtCore/QByteArray>

#include <chrono>
#include <limits>
#include <mutex>

#include <dlfcn.h>

// Last: its macros (Bool, Status, None...) must not reach other headers.
#include <X11/Xlib.h>

namespace boxmoor {
namespace {

// Letters count on from 10 whatever the base, and the last line turns away those too large for it:
// 'f' gives 15 in base 16, but -1 in base 10.
int DigitValue(QChar c, int base) {
    int value = -1;
    if (c >= u'0' && c <= u'9')
        value = c.unicode() - u'0';
    else if (c >= u'a' && c <= u'z')
        value = c.unicode() - u'a' + 10;
    else if (c >= u'A' && c <= u'Z')
        value = c.unicode() - u'A' + 10;
    return value < base ? value : -1;
}

// Reads digits from the start of text, saturating at the largest value.
std::uint64_t ReadDigits(QStringView text, int base) {
    // The limit is the signed maximum, so callers can cast the result to int64 and negate it
    // without overflow.
    constexpr std::uint64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::uint64_t value = 0;
    for (const QChar c : text) {
        const int digit = DigitValue(c, base);
        if (digit < 0)
            break;
        const auto b = static_cast<std::uint64_t>(base);
        const auto d = static_cast<std::uint64_t>(digit);
        // The test runs before multiplying, so nothing wraps. In base 10, 922337203685477580
        // followed by 7 gives exactly kMax; followed by 8 the bound drops to 922337203685477579
        // and the value becomes kMax, where further digits leave it.
        value = value > (kMax - d) / b ? kMax : value * b + d;
    }
    return value;
}

// libX11 loaded at run time, so that a machine without it still runs the
// console program.
class XLib {
public:
    static const XLib* Get() {
        // Loaded once, on the first call; a failed load is kept too and not tried again.
        static const XLib lib;
        return lib.m_handle != nullptr ? &lib : nullptr;
    }

    // A connection to the display DISPLAY names; closed on destruction.
    class Connection {
    public:
        explicit Connection(const XLib& lib) : m_lib(lib), m_display(lib.openDisplay(nullptr)) {}
        ~Connection() {
            if (m_display != nullptr)
                m_lib.closeDisplay(m_display);
        }
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;
        Display* get() const { return m_display; }

    private:
        const XLib& m_lib;
        Display* m_display;
    };

    // An unknown window shows up as a zero status or as an error that OnError records. The display
    // must be open.
    bool WindowExists(Display* display, ::Window window) const {
        // The default error handler ends the process on BadWindow; the lock
        // keeps two lookups from swapping handlers under each other.
        static std::mutex lock;
        const std::lock_guard guard(lock);
        s_failed = false;
        const auto previous = setErrorHandler(&OnError);
        XWindowAttributes attributes{};
        const Status status = getWindowAttributes(display, window, &attributes);
        // Waits until the server has answered everything sent, so that a late error still meets
        // OnError and not the restored handler.
        sync(display, False);
        setErrorHandler(previous);
        return status != 0 && !s_failed;
    }

private:
    XLib() {
        m_handle = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (m_handle == nullptr)
            return;
        // One missing function counts as no library at all: the null handle makes Get return null,
        // so no caller meets a null pointer.
        if (!Load(openDisplay, "XOpenDisplay") || !Load(closeDisplay, "XCloseDisplay") ||
            !Load(getWindowAttributes, "XGetWindowAttributes") || !Load(sync, "XSync") ||
            !Load(setErrorHandler, "XSetErrorHandler")) {
            dlclose(m_handle);
            m_handle = nullptr;
        }
    }

    template <typename Function> bool Load(Function& function, const char* name) {
        function = reinterpret_cast<Function>(dlsym(m_handle, name));
        return function != nullptr;
    }

    static int OnError(Display*, XErrorEvent*) {
        s_failed = true;
        return 0;
    }

    void* m_handle = nullptr;
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    Status (*getWindowAttributes)(Display*, ::Window, XWindowAttributes*) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    XErrorHandler (*setErrorHandler)(XErrorHandler) = nullptr;
    // Static because Xlib's handler takes no user data; read and reset under the lock in
    // WindowExists.
    static inline bool s_failed = false;
};

// Long enough for a busy server on this machine or across a forwarding,
// short enough that both displays together cost well under a second.
constexpr std::chrono::milliseconds kProbeTimeout{400};

// Before libX11 connects, which would wait for ever on a server that says
// nothing.
bool XSocketAnswers() {
    const QByteArray display = qgetenv("DISPLAY");
    return !display.isEmpty() && XDisplayAnswers(display, kProbeTimeout);
}

bool XServerAnswers() {
    const XLib* lib = XLib::Get();
    if (lib == nullptr || !XSocketAnswers())
        return false;
    const XLib::Connection connection(*lib);
    return connection.get() != nullptr;
}

bool WaylandAnswers() {
    return WaylandDisplayAnswers(qgetenv("WAYLAND_DISPLAY"), qgetenv("XDG_RUNTIME_DIR"),
                                 kProbeTimeout);
}

} // namespace

std::int64_t ParseWindowId(QStringView text) {
    // Hex is taken only at the very start, with at least one character after the prefix; " 0x10"
    // goes the decimal way and reads as 0.
    if (text.size() >= 3 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X'))
        return static_cast<std::int64_t>(ReadDigits(text.mid(2), 16));
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    const bool negative = start < text.size() && text[start] == u'-';
    if (start < text.size() && (text[start] == u'-' || text[start] == u'+'))
        ++start;
    const auto magnitude = static_cast<std::int64_t>(ReadDigits(text.mid(start), 10));
    return negative ? -magnitude : magnitude;
}

bool NativeWindowExists(std::int64_t id) {
    const XLib* lib = XLib::Get();
    // Window ids travel as 32 bits; a larger one would be cut to another window's.
    if (id <= 0 || id > std::numeric_limits<std::uint32_t>::max() || lib == nullptr ||
        !XSocketAnswers())
        return false;
    const XLib::Connection connection(*lib);
    return connection.get() != nullptr &&
           lib->WindowExists(connection.get(), static_cast<::Window>(id));
}

DisplayAnswers ProbeDisplays() {
    return {XServerAnswers(), WaylandAnswers()};
}

bool DisplayUsable() {
    return ProbeDisplays().Any();
}

bool DisplayNamed() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void ForgetDisplays() {
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
}

} // namespace boxmoor

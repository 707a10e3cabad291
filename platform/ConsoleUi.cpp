/*
 * Turns messages and progress into plain text on a stream, for runs that have no window. Progress
 * goes from the job through a ProgressSession into the setters of a line object; each display
 * setter stores its value and then tries to redraw one terminal row from all the stored values.
 * Ctrl-C goes the other way: a signal handler sets a flag, and a timer on the event loop reads it
 * and cancels the session. Message and progress texts pass a control-character filter before
 * output, while the escape sequences that move and erase the row go straight to the raw writer.
 */
#include "platform/ConsoleUi.h"

#include "platform/BatchState.h"

#include <QtCore/QEventLoop>
#include <QtCore/QStringList>
#include <QtCore/QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <map>

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace boxmoor {
namespace {

void WriteRaw(std::FILE* out, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), out);
    // The status line ends without a line break, so a buffered stream could hold it back; the
    // flush makes each redraw show at once.
    std::fflush(out);
}

bool IsControl(QChar c) {
    const char16_t u = c.unicode();
    // Besides the codes below 0x20 this catches DEL and the C1 range up to 0x9F, where U+009B
    // alone can open a terminal sequence just as ESC [ does.
    return (u < 0x20 && u != u'\n' && u != u'\t') || (u >= 0x7F && u < 0xA0);
}

QString Printable(QString text) {
    for (QChar& c : text) {
        if (IsControl(c))
            c = u'?';
    }
    return text;
}

int TerminalWidth(std::FILE* out) {
    winsize size{};
    // Fails when the stream is not a terminal, and some terminals report 0 columns; both end in
    // the fallback of 80. Asked anew at each redraw, so a resized window is followed.
    if (ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

// One status line, redrawn in place at most ten times a second.
class ConsoleProgressLine final : public IProgressSurface {
public:
    ConsoleProgressLine(std::FILE* out, bool visible) : m_out(out), m_visible(visible) {}
    ~ConsoleProgressLine() override {
        // Clears the row for whatever is printed next. A line that was not drawn writes nothing,
        // which keeps escape codes out of redirected output.
        if (m_drawn)
            WriteRaw(m_out, QStringLiteral("\r\x1b[K"));
    }
    ConsoleProgressLine(const ConsoleProgressLine&) = delete;
    ConsoleProgressLine& operator=(const ConsoleProgressLine&) = delete;

    void SetControlText(ProgressControl text, const QString& value) override {
        // Stored before the redraw is tried: a value that comes too soon after the last draw is
        // not lost but shows with the next one.
        m_texts[text] = value;
        Update();
    }
    void SetBarRange(ProgressControl bar, std::int32_t low, std::int32_t high) override {
        m_bars[bar].low = low;
        m_bars[bar].high = high;
        Update();
    }
    void SetBarPos(ProgressControl bar, std::int32_t pos) override {
        // A position may come before its range: the new entry then starts with 0 to 100.
        m_bars[bar].pos = pos;
        Update();
    }
    void SetMarquee(bool on) override {
        m_marquee = on;
        Update();
    }
    void SetWindowTitle(const QString& title) override {
        m_title = title;
        Update();
    }
    void SetCancelEnabled(bool) override {}
    bool ParentVisible() const override { return false; }
    WindowRef AsOwner() const override { return {}; }
    bool ShowsProgress() const override { return m_visible; }

private:
    struct Bar {
        std::int32_t low = 0;
        std::int32_t high = 100;
        std::int32_t pos = 0;
        QString Percent() const {
            // Computed in double because high - low can overflow 32 bits. An empty or reversed
            // range gives 0%, and a position outside the range is clamped. With low 100, high 300
            // and pos 150 the result is 50 / 200, so 25%; fractions are cut off, so 199 of 200
            // shows 99%.
            const double span = static_cast<double>(high) - low;
            const double done = span > 0 ? (static_cast<double>(pos) - low) / span : 0.0;
            return QString::number(static_cast<int>(std::clamp(done, 0.0, 1.0) * 100)) + u'%';
        }
    };

    QString Text(ProgressControl text) const {
        const auto found = m_texts.find(text);
        return found != m_texts.end() ? found->second : QString();
    }

    QString Part(ProgressControl text, ProgressControl bar) const {
        QStringList pieces{Text(text)};
        if (auto b = m_bars.find(bar); b != m_bars.end())
            pieces << b->second.Percent();
        return pieces.join(u' ');
    }

    QString Line() const {
        QStringList parts;
        if (!m_title.isEmpty())
            parts << m_title + u':';
        // A marquee has no known end, so percentages are left out. Otherwise one entry for a main
        // or sub bar is enough to choose the two-part layout, and the single bar is used when
        // neither has been set. Title "Copy", status "a.txt" and the single bar at 25% give "Copy:
        // a.txt 25%".
        if (m_marquee)
            parts << Text(ProgressControl::StatusText);
        else if (m_bars.contains(ProgressControl::MainBar) ||
                 m_bars.contains(ProgressControl::SubBar))
            parts << Part(ProgressControl::StatusText, ProgressControl::MainBar)
                  << Part(ProgressControl::SubStatusText, ProgressControl::SubBar);
        else
            parts << Part(ProgressControl::StatusText, ProgressControl::Bar);
        // QString compares null and empty as equal, so this drops every empty part and join leaves
        // no double space for it.
        parts.removeAll(QString());
        return parts.join(u' ');
    }

    void Update() {
        if (!m_visible)
            return;
        const auto now = std::chrono::steady_clock::now();
        // The first draw is not held back, since m_lastDraw means nothing until m_drawn is set.
        if (m_drawn && now - m_lastDraw < std::chrono::milliseconds(100))
            return;
        // One line: the redraw would not go back over a second one.
        QString line = Printable(Line()).replace(u'\n', u' ').replace(u'\t', u' ');
        // One column stays free so that the cursor does not wrap to the next row, from where '\r'
        // could not return to this one. With 80 columns a longer line becomes "..." and its last
        // 76 characters, which keeps the percentage at the end.
        const qsizetype width = TerminalWidth(m_out) - 1;
        if (line.size() > width)
            line = QStringLiteral("...") + line.right(std::max<qsizetype>(width - 3, 0));
        // The erase comes after the text and removes what a longer previous line left to the
        // right.
        WriteRaw(m_out, u'\r' + line + QStringLiteral("\x1b[K"));
        m_drawn = true;
        m_lastDraw = now;
    }

    std::FILE* m_out;
    bool m_visible;
    bool m_drawn = false;
    std::chrono::steady_clock::time_point m_lastDraw;
    QString m_title;
    bool m_marquee = false;
    std::map<ProgressControl, QString> m_texts;
    std::map<ProgressControl, Bar> m_bars;
};

// Ctrl-C during a console operation is the Cancel button: the operation stops
// at its next test and cleans up. A second Ctrl-C ends the process as usual.
class InterruptAsCancel {
public:
    InterruptAsCancel() {
        // The flag is shared by all instances, so it is cleared before the handler goes in; a
        // press from an earlier run would otherwise cancel this one at once.
        s_pressed.store(false);
        struct sigaction action {};
        action.sa_handler = &OnInterrupt;
        // SA_RESETHAND puts the default action back as the first signal is delivered, and that is
        // what lets the second one end the process.
        action.sa_flags = static_cast<int>(SA_RESETHAND);
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_previous);
    }
    ~InterruptAsCancel() { sigaction(SIGINT, &m_previous, nullptr); }
    InterruptAsCancel(const InterruptAsCancel&) = delete;
    InterruptAsCancel& operator=(const InterruptAsCancel&) = delete;

    bool Pressed() const { return s_pressed.load(); }

private:
    static void OnInterrupt(int) { s_pressed.store(true); }

    // Set by the handler on whichever thread takes the signal, read by the
    // UI thread's poll: an atomic that is lock-free, so safe in a handler.
    static inline std::atomic<bool> s_pressed{false};
    static_assert(std::atomic<bool>::is_always_lock_free);
    struct sigaction m_previous {};
};

} // namespace

void WriteToConsole(std::FILE* out, const QString& text) {
    WriteRaw(out, Printable(text));
}

// Nobody can answer at a console, so every box takes its declining answer
// (No, Cancel, Abort; OK when that is the only button) rather than its
// default: a default Yes would overwrite, and a default Retry would ask again
// forever.
int ConsoleMessageBoxService::Show(const WindowRef&, const QString& text, const QString& caption,
                                   MessageBoxType type) {
    WriteToConsole(m_out, caption + QStringLiteral(": ") + text + u'\n');
    return MessageBoxSafeAnswer(type);
}

int ConsoleProgressRunner::Run(IProgressJob& job, ProgressKind, const WindowRef&) {
    // The session and the poll below use this line and the loop by reference, so both are declared
    // first and destroyed last.
    ConsoleProgressLine line(stderr, !AppBatchState().Silent() && isatty(fileno(stderr)) == 1);
    QEventLoop loop;
    // The result if the loop ends without the session having reported a code.
    int endCode = IDABORT;
    ProgressSession session(job, line);
    const InterruptAsCancel interrupt;
    QTimer interruptPoll;
    QObject::connect(&interruptPoll, &QTimer::timeout, &loop, [&] {
        // The handler may do no more than set a flag, so Cancel is called here, on the loop's
        // thread, at most about 50 ms later while the loop is responsive. The timer stops first so
        // that one press cancels once, even if Cancel should process events itself.
        if (interrupt.Pressed()) {
            interruptPoll.stop();
            session.Cancel();
        }
    });
    interruptPoll.start(50);
    session.Start([&](int code) {
        endCode = code;
        // quit() acts on a running loop, so the end code has to arrive after exec() below has
        // started.
        loop.quit();
    });
    loop.exec();
    return endCode;
}

} // namespace boxmoor

#pragma once

#include <QApplication>

#include <ostream>

namespace boxmoor::test {

// The one application object of a widget test binary, made on first use.
inline QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "boxmoor-tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

} // namespace boxmoor::test

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

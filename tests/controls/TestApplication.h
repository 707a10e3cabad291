#pragma once

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace boxmoor::test {

// The one application object of a widget test binary. It lives from before
// the first test to after the last, and goes before the program's statics:
// Qt must not be torn down after main returns.
class ApplicationEnvironment final : public testing::Environment {
public:
    void SetUp() override { m_app = std::make_unique<QApplication>(m_argc, m_argv); }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[14] = "boxmoor-tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};

inline const bool kApplicationEnvironment =
    (testing::AddGlobalTestEnvironment(new ApplicationEnvironment), true);

inline QApplication& TestApplication() {
    return *qApp;
}

} // namespace boxmoor::test

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Gives every test of the binary a QCoreApplication on the main thread, the
// program's UI thread, so that calls from workers have a loop to go to.
#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class CoreAppEnvironment final : public ::testing::Environment {
public:
    void SetUp() override { m_app = std::make_unique<QCoreApplication>(m_argc, m_argv); }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[16] = "boxmoor-tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QCoreApplication> m_app;
};

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new CoreAppEnvironment);

} // namespace

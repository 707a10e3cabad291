#pragma once

#include "platform/MessageBox.h"
#include "platform/PlatformServices.h"
#include "tests/platform/QtPrinters.h"

#include <QtCore/QString>
#include <QtCore/QThread>

#include <optional>
#include <vector>

namespace boxmoor::test {

// Records every box and answers with a fixed button.
class RecordingMessageBoxes final : public IMessageBoxService {
public:
    struct Box {
        WindowRef owner;
        QString text;
        QString caption;
        MessageBoxType type;
        QThread* thread;
    };

    explicit RecordingMessageBoxes(int answer) : m_answer(answer) {}

    int Show(const WindowRef& owner, const QString& text, const QString& caption,
             MessageBoxType type) override {
        boxes.push_back({owner, text, caption, type, QThread::currentThread()});
        return m_answer;
    }

    std::vector<Box> boxes;

private:
    int m_answer;
};

// Installs a recording message box service for one test; the console set
// comes back afterwards.
class ScopedMessageBoxes {
public:
    explicit ScopedMessageBoxes(int answer) {
        auto boxes = std::make_unique<RecordingMessageBoxes>(answer);
        m_boxes = boxes.get();
        PlatformServices services;
        services.messageBoxes = std::move(boxes);
        InstallServices(std::move(services));
    }
    ~ScopedMessageBoxes() { InstallServices({}); }
    ScopedMessageBoxes(const ScopedMessageBoxes&) = delete;
    ScopedMessageBoxes& operator=(const ScopedMessageBoxes&) = delete;

    RecordingMessageBoxes& operator*() const { return *m_boxes; }
    RecordingMessageBoxes* operator->() const { return m_boxes; }

private:
    RecordingMessageBoxes* m_boxes;
};

// Sets (or with nullopt removes) an environment variable for one scope and
// puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<QByteArray>& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace boxmoor::test

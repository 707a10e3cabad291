/*
 * Stands in for a progress window in tests: the setters keep the latest value for each control,
 * and the const queries answer from fields that a test sets. Each setter first passes through
 * Touch, so calls and lastThread cover what came in through the interface, while fields written
 * directly by a test are not counted. Nothing here locks, so read the fields only when no setter
 * can be running on another thread.
 */
#pragma once

#include "platform/ProgressSurface.h"

#include <QtCore/QString>
#include <QtCore/QThread>

#include <map>
#include <utility>
#include <vector>

namespace boxmoor::test {

// Keeps what a progress window would show, and on which thread it was told.
class FakeSurface final : public IProgressSurface {
public:
    void SetControlText(ProgressControl text, const QString& value) override {
        Touch();
        texts[text] = value;
    }
    void SetBarRange(ProgressControl bar, std::int32_t low, std::int32_t high) override {
        Touch();
        ranges[bar] = {low, high};
    }
    void SetBarPos(ProgressControl bar, std::int32_t pos) override {
        Touch();
        positions[bar] = pos;
        positionLog[bar].push_back(pos);
    }
    void SetMarquee(bool on) override {
        Touch();
        marquee = on;
    }
    void SetWindowTitle(const QString& value) override {
        Touch();
        title = value;
    }
    void SetCancelEnabled(bool enabled) override {
        Touch();
        cancelEnabled = enabled;
    }
    bool ParentVisible() const override { return parentVisible; }
    WindowRef AsOwner() const override { return owner; }
    bool ShowsProgress() const override { return showsProgress; }

    int calls = 0;
    QThread* lastThread = nullptr;
    std::map<ProgressControl, QString> texts;
    std::map<ProgressControl, std::pair<std::int32_t, std::int32_t>> ranges;
    std::map<ProgressControl, std::int32_t> positions;
    // Every position shown, in order.
    std::map<ProgressControl, std::vector<std::int32_t>> positionLog;
    bool marquee = false;
    // Not empty at the start, so a title that was cleared differs from one that was never set.
    QString title = QStringLiteral("Dialog");
    bool cancelEnabled = false;
    bool parentVisible = false;
    bool showsProgress = true;
    WindowRef owner;

private:
    void Touch() {
        ++calls;
        lastThread = QThread::currentThread();
    }
};

} // namespace boxmoor::test

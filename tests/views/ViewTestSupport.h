#pragma once

#include "app/AppDocumentServices.h"
#include "document/BoxmoorDoc.h"
#include "platform/Settings.h"
#include "tests/platform/QtPrinters.h"
#include "views/StatusPanes.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace boxmoor::test {

class RecordingPanes final : public IStatusPanes {
public:
    void SetPaneText(int pane, const QString& text) override {
        texts.at(static_cast<std::size_t>(pane)) = text;
    }
    std::array<QString, kStatusPaneCount> texts;
};

// A real document over an archive built through the engine, a settings file
// of its own and a scratch folder for the disk files the archive refers to.
class ViewTest : public ::testing::Test {
protected:
    ViewTest();

    // A file of `size` bytes at the archive path, with a compression level.
    void AddFile(const QString& archivePath, std::uint64_t size, std::int32_t level = 0);
    void AddFolder(const QString& archivePath);
    void RemoveFile(const QString& archivePath);

    // What the document sends when it made the change.
    void Notify(DocMessage message, const QString& path = {}, const QString& secondPath = {});
    void NotifyFileAdded(const QString& archivePath);

    QTemporaryDir m_scratch;
    SettingsStore m_settings;
    CBoxmoorDoc m_doc{AppDocumentServices()};
};

} // namespace boxmoor::test

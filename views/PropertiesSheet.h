#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QCheckBox;
class QDialogButtonBox;

namespace boxmoor {

class CBoxmoorDoc;

// What a properties page describes, as the views gather it.
struct PropertiesSubject {
    QStringList files; // relative to location: a file's name, a folder's every file
    QString location;  // the folder they are relative to, ending with '\'; empty for the root
    int folderCount = 0;
    // Only when exactly one folder is described: its name (empty for the root).
    std::optional<QString> name;
};

// The "General" page: icon, name, type, location, contents and compression
// levels of what the subject describes. Filled once; Apply changes nothing.
class CPropertiesGeneralPage : public QWidget {
public:
    enum class Mode { Folder, Root, SingleFile, Multiple };
    // The fields, by name, for tests and accessibility.
    static constexpr const char* kName = "name";
    static constexpr const char* kType = "type";
    static constexpr const char* kLocation = "location";
    static constexpr const char* kContents = "contents";
    static constexpr const char* kCompression = "compression";
    static constexpr const char* kFileCrc = "crc";

    CPropertiesGeneralPage(CBoxmoorDoc& document, const PropertiesSubject& subject,
                           QWidget* parent = nullptr);

    Mode PageMode() const { return m_mode; }
    QString Title() const;
    bool IsModified() const { return m_modified; }
    // Told whenever the page becomes modified or not.
    void SetModifiedHandler(std::function<void(bool)> handler) {
        m_modifiedHandler = std::move(handler);
    }
    virtual void Apply() { SetModified(false); }

protected:
    void SetModified(bool modified);
    CBoxmoorDoc& Document() const { return m_document; }

private:
    static Mode ModeOf(const PropertiesSubject& subject);
    void Fill(const PropertiesSubject& subject);

    CBoxmoorDoc& m_document;
    Mode m_mode;
    bool m_modified = false;
    std::function<void(bool)> m_modifiedHandler;
};

// The root folder's page: the General fields, and the archive's Download
// and CRC flags, which Apply writes through the document.
class CPropertiesRootPage : public CPropertiesGeneralPage {
public:
    enum Control : int { kDownload = 1010, kCrc = 1011 };

    CPropertiesRootPage(CBoxmoorDoc& document, const PropertiesSubject& subject,
                        QWidget* parent = nullptr);
    void Apply() override;

private:
    QCheckBox* m_download;
    QCheckBox* m_crc;
};

// "Properties": one page with OK, Cancel and Apply; Apply is enabled once
// the page has changed, OK applies and closes, Cancel closes.
class CPropertiesSheet : public QDialog {
public:
    CPropertiesSheet(CBoxmoorDoc& document, const PropertiesSubject& subject, bool rootPage,
                     QWidget* parent = nullptr);

    CPropertiesGeneralPage& Page() const { return *m_page; }
    QDialogButtonBox& Buttons() const { return *m_buttons; }

private:
    CPropertiesGeneralPage* m_page;
    QDialogButtonBox* m_buttons;
};

} // namespace boxmoor

#pragma once

#include <QString>

namespace boxmoor {

// What the program tells about its own build: the About box and --version.
struct VersionStrings {
    QString productName;
    QString fileVersion;
    QString legalNotice;
    QString buildString;
};

VersionStrings ReadProgramVersion();

// "Version: <file version> - <build string>".
QString FormatVersionLine(const VersionStrings& version);

} // namespace boxmoor

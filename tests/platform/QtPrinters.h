/*
 * GoogleTest finds these PrintTo overloads by argument-dependent lookup, so a test only has to
 * include them before its comparisons.
 */
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <ostream>

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '{' << list.join(QStringLiteral(", ")).toStdString() << '}';
}

/*
 * GoogleTest uses these PrintTo overloads to show Qt values in failure messages: strings and byte
 * arrays in quotes, string lists in brackets joined by commas, and URLs and date-times as text.
 */
#pragma once
// Readable GoogleTest output for Qt types; force-included into every test source.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <ostream>

inline void PrintTo(const QString &value, std::ostream *out) { *out << '"' << value.toStdString() << '"'; }
inline void PrintTo(const QByteArray &value, std::ostream *out) { *out << '"' << value.toStdString() << '"'; }
inline void PrintTo(const QStringList &value, std::ostream *out) {
    *out << '[' << value.join(QStringLiteral(", ")).toStdString() << ']';
}
inline void PrintTo(const QUrl &value, std::ostream *out) { *out << value.toString().toStdString(); }
inline void PrintTo(const QDateTime &value, std::ostream *out) {
    *out << value.toString(Qt::ISODateWithMs).toStdString();
}

/*
 * Reads back parts of a recorded request. Header lookups ignore letter case and return the first
 * match, and the body is parsed as JSON anew on each call.
 */
#include "RecordedRequest.h"

#include <QJsonDocument>

namespace standin {

QByteArray RecordedRequest::header(const QByteArray &name) const {
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray &name) const {
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

QJsonObject RecordedRequest::bodyObject() const { return QJsonDocument::fromJson(body).object(); }

} // namespace standin

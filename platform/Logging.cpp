/*
 * Captures Qt log messages into the innermost live LogCapture. Each capture installs a static
 * handler and remembers the capture and handler it replaced, forming a stack through m_outer.
 * Captures must end in reverse order of creation so each destructor restores the right outer
 * capture and handler.
 */
#include "Logging.h"

namespace platform {

namespace {
LogCapture *activeCapture = nullptr;
std::mutex activeMutex;
} // namespace

LogCapture::LogCapture() {
    std::lock_guard lock(activeMutex);
    m_outer = activeCapture;
    activeCapture = this;
    // The previous handler is only restored later, never called, so captured messages are not
    // passed on.
    m_previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(activeMutex);
    activeCapture = m_outer;
    qInstallMessageHandler(m_previous);
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    // Holds the global lock and then the capture's own lock, in that order, so a capture cannot be
    // destroyed while a message is being stored.
    std::lock_guard lock(activeMutex);
    if (!activeCapture) {
        return;
    }
    std::lock_guard inner(activeCapture->m_mutex);
    activeCapture->m_records.append(
        LogRecord{type, QString::fromUtf8(context.category ? context.category : "default"), message});
}

QList<LogRecord> LogCapture::records() const {
    std::lock_guard lock(m_mutex);
    return m_records;
}

QList<LogRecord> LogCapture::records(const QString &category) const {
    std::lock_guard lock(m_mutex);
    QList<LogRecord> out;
    for (const auto &record : m_records) {
        if (record.category == category) {
            out.append(record);
        }
    }
    return out;
}

bool LogCapture::contains(const QString &text) const {
    std::lock_guard lock(m_mutex);
    for (const auto &record : m_records) {
        if (record.message.contains(text) || record.category.contains(text)) {
            return true;
        }
    }
    return false;
}

void LogCapture::clear() {
    std::lock_guard lock(m_mutex);
    m_records.clear();
}

} // namespace platform

#pragma once

#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

#include <mutex>

namespace platform {

// Categories are named "<subsystem>.<category>" and declared with Q_DECLARE_LOGGING_CATEGORY where
// they are used. Nothing secret goes into a message: no token, device code, header or personal data.

struct LogRecord {
    QtMsgType type;
    QString category;
    QString message;
};

// Captures every message logged while it lives (tests read them back). Nests: the previous
// handler is restored when it goes away.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QList<LogRecord> records() const;
    QList<LogRecord> records(const QString &category) const;
    // True when any captured message, in any category, contains `text`.
    bool contains(const QString &text) const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);
    mutable std::mutex m_mutex;
    QList<LogRecord> m_records;
    QtMessageHandler m_previous = nullptr;
    LogCapture *m_outer = nullptr;
};

} // namespace platform

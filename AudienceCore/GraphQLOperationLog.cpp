/*
 * Implements the bounded operation log. recordOperation forwards every event, then handles
 * completed operations only: it writes one log line and appends an entry under the mutex, trimming
 * the oldest entries beyond capacity. Readers take copies under the same mutex, and
 * recordSocketEvent only forwards.
 */
#include "GraphQLOperationLog.h"

#include <QHashFunctions>
#include <QMessageLogger>

#include <algorithm>

namespace corvanta {

size_t GraphQLOperationLog::Entry::hash() const {
    size_t seed = qHashMulti(0, id, date, name);
    seed = milliseconds ? qHashMulti(seed, true, *milliseconds) : ::qHash(false, seed);
    return error ? qHashMulti(seed, true, *error) : ::qHash(false, seed);
}

GraphQLOperationLog::GraphQLOperationLog(std::optional<QString> subsystem, int capacity,
                                         std::shared_ptr<GraphQLMonitor> forward,
                                         std::shared_ptr<platform::Clock> clock)
    : m_capacity(std::max(capacity, 1)), m_forward(std::move(forward)),
      m_clock(clock ? std::move(clock) : platform::Clock::system()) {
    if (subsystem) {
        // The name bytes are stored in the member before the category is built, because the
        // category points at them.
        m_categoryName = (*subsystem + QStringLiteral(".graphql")).toUtf8();
        m_logger = std::make_unique<QLoggingCategory>(m_categoryName.constData());
    }
}

GraphQLOperationLog::~GraphQLOperationLog() = default;

std::optional<QString> GraphQLOperationLog::categoryName() const {
    if (!m_logger) {
        return std::nullopt;
    }
    return QString::fromUtf8(m_categoryName);
}

QList<GraphQLOperationLog::Entry> GraphQLOperationLog::entries() const {
    std::lock_guard lock(m_mutex);
    return m_stored;
}

QList<GraphQLOperationLog::Entry> GraphQLOperationLog::failures(int count) const {
    if (count <= 0) {
        return {};
    }
    // Works on a copy, so the mutex is not held while filtering.
    const QList<Entry> copy = entries();
    QList<Entry> failed;
    // Walks from newest to oldest and prepends, so the result is oldest first: stored ok, F1, ok,
    // F2, F3 with count 2 gives F2, F3.
    for (auto it = copy.crbegin(); it != copy.crend() && failed.size() < count; ++it) {
        if (it->isFailure()) {
            failed.prepend(*it);
        }
    }
    return failed;
}

void GraphQLOperationLog::clear() {
    std::lock_guard lock(m_mutex);
    m_stored.clear();
}

void GraphQLOperationLog::recordOperation(const GraphQLOperationEvent &event) {
    if (m_forward) {
        m_forward->recordOperation(event);
    }
    if (event.kind != GraphQLOperationEvent::Kind::Completed) {
        return;
    }
    const QString name = event.name.value_or(event.type);
    std::optional<qint64> milliseconds;
    if (event.duration) {
        // Truncates toward zero: 1.9999 s is 1999 ms.
        milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(*event.duration).count();
    }
    if (m_logger) {
        QMessageLogger logger;
        if (event.error) {
            logger.critical(*m_logger, "%s failed: %s", qUtf8Printable(name), qUtf8Printable(*event.error));
        } else {
            // -1 stands for a duration that was not measured.
            logger.debug(*m_logger, "%s ok in %lld ms", qUtf8Printable(name),
                         static_cast<long long>(milliseconds.value_or(-1)));
        }
    }
    // The id and date are taken before the lock, so only the append and trim are serialised.
    Entry entry{QUuid::createUuid(), m_clock->now(), name, milliseconds, event.error};
    std::lock_guard lock(m_mutex);
    m_stored.append(std::move(entry));
    // Entries arrive one at a time, so this drops the oldest one: capacity 100 with 101 stored
    // removes the first.
    if (m_stored.size() > m_capacity) {
        m_stored.remove(0, m_stored.size() - m_capacity);
    }
}

void GraphQLOperationLog::recordSocketEvent(const CableSocketEvent &event) {
    if (m_forward) {
        m_forward->recordSocketEvent(event);
    }
}

} // namespace corvanta

#pragma once

#include "GraphQLMonitor.h"

#include "platform/Clock.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QUuid>

#include <memory>
#include <mutex>
#include <optional>

namespace corvanta {

// The ready-made monitor: keeps the last completed HTTP operations in memory, writes one line per
// completed operation to the log category "<subsystem>.graphql", and hands every event on to
// another monitor. Safe to call from several threads; screens read it while sessions record.
class GraphQLOperationLog final : public GraphQLMonitor {
public:
    struct Entry {
        QUuid id;         // fresh per entry
        QDateTime date;   // when it was recorded (UTC)
        QString name;     // the operation's name, or its type when it has none
        std::optional<qint64> milliseconds;
        std::optional<QString> error;

        bool isFailure() const { return error.has_value(); }
        bool operator==(const Entry &other) const = default;
        size_t hash() const;
    };

    // Without a subsystem nothing is logged but entries are still kept. A capacity below 1 keeps 1.
    explicit GraphQLOperationLog(std::optional<QString> subsystem = std::nullopt, int capacity = 100,
                                 std::shared_ptr<GraphQLMonitor> forward = nullptr,
                                 std::shared_ptr<platform::Clock> clock = platform::Clock::system());
    ~GraphQLOperationLog() override;
    GraphQLOperationLog(const GraphQLOperationLog &) = delete;
    GraphQLOperationLog &operator=(const GraphQLOperationLog &) = delete;

    int capacity() const { return m_capacity; }
    // "<subsystem>.graphql"; none when the log writes nothing.
    std::optional<QString> categoryName() const;

    // Oldest first.
    QList<Entry> entries() const;
    // The last `count` failed entries, oldest first; fewer when fewer failed.
    QList<Entry> failures(int count) const;
    void clear();

    void recordOperation(const GraphQLOperationEvent &event) override;
    void recordSocketEvent(const CableSocketEvent &event) override;

private:
    const int m_capacity;
    const std::shared_ptr<GraphQLMonitor> m_forward;
    const std::shared_ptr<platform::Clock> m_clock;
    // QLoggingCategory keeps the pointer to its name: the bytes live as long as the category.
    QByteArray m_categoryName;
    std::unique_ptr<QLoggingCategory> m_logger;

    mutable std::mutex m_mutex;
    QList<Entry> m_stored;
};

} // namespace corvanta

#pragma once

#include "platform/Cancellation.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>

namespace staffkitui {

// Calls `tick` at every whole minute of the views' clock, from `start` until `stop`, the next
// `start` or the ticker's end. A view model holds one as a member and passes itself as the owner:
// a tick never reaches an owner that is gone.
class MinuteTicker {
public:
    MinuteTicker(QObject *owner, std::function<void()> tick);
    ~MinuteTicker();
    MinuteTicker(const MinuteTicker &) = delete;
    MinuteTicker &operator=(const MinuteTicker &) = delete;

    // (Re)starts the ticks; the first comes at the next minute boundary.
    void start();
    void stop();
    bool isRunning() const { return m_task.isRunning(); }

private:
    static QCoro::Task<void> run(QPointer<QObject> owner, std::function<void()> tick,
                                 platform::CancellationToken token);

    QObject *m_owner;
    std::function<void()> m_tick;
    platform::TaskHandle m_task;
};

} // namespace staffkitui

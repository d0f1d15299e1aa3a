#include "RefreshAction.h"

#include "platform/Completion.h"

namespace staffkitui {

namespace {

// The action's own task: it holds the action and the completion, never the refresh's caller.
QCoro::Task<void> runDetached(RefreshAction::Action action, platform::Completion<void> done) {
    try {
        co_await action();
    } catch (...) {
        // A refresh reports nothing; the action shows its own failures.
    }
    done.resolve();
}

} // namespace

RefreshAction::RefreshAction(Action action, QObject *parent) : QObject(parent), m_action(std::move(action)) {}

void RefreshAction::refresh() {
    [](QPointer<RefreshAction> self) -> QCoro::Task<void> {
        if (self) {
            co_await self->run();
        }
    }(QPointer<RefreshAction>(this));
}

QCoro::Task<void> RefreshAction::run() {
    QPointer<RefreshAction> self(this);
    ++m_refreshing;
    if (m_refreshing == 1) {
        Q_EMIT refreshingChanged();
    }
    platform::Completion<void> done;
    runDetached(m_action, done);
    co_await done;
    if (self) {
        --self->m_refreshing;
        if (self->m_refreshing == 0) {
            Q_EMIT self->refreshingChanged();
        }
        Q_EMIT self->finished();
    }
}

} // namespace staffkitui

#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace staffkitui {

// A screen's refresh (pull to refresh, the refresh shortcut) bound to an asynchronous action. The
// action runs in a task of its own on the main thread: the refresh ends when the action ends, and
// cancelling the refresh (the screen going away) never cuts the action short; its effects land.
class RefreshAction : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen's model with its action")
    Q_PROPERTY(bool refreshing READ isRefreshing NOTIFY refreshingChanged)

public:
    using Action = std::function<QCoro::Task<void>()>;

    explicit RefreshAction(Action action, QObject *parent = nullptr);

    bool isRefreshing() const { return m_refreshing > 0; }

    // Starts a refresh; overlapping refreshes are not guarded against, each runs the action.
    Q_INVOKABLE void refresh();
    // Awaits one refresh: completes when its action has finished.
    QCoro::Task<void> run();

Q_SIGNALS:
    void refreshingChanged();
    void finished();

private:
    Action m_action;
    int m_refreshing = 0;
};

} // namespace staffkitui

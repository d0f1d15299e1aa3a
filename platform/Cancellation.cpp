/*
 * Implements cancellation tokens, sources and registrations over one shared state, plus helpers
 * for resuming coroutines on a given thread. The state holds a mutex, a cancelled flag and
 * callbacks keyed by increasing ids. A source sets the flag once and runs the callbacks it took, a
 * token reads the flag or registers a callback, and a registration removes its callback when reset
 * or destroyed. A source built from a parent token cancels itself when the parent does.
 */
#include "Cancellation.h"

#include "Completion.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QThreadStorage>

#include <vector>

namespace platform {

namespace detail {

namespace {
// One plain QObject per thread, used only as the receiver of queued resumptions.
QThreadStorage<QObject *> resumers;
} // namespace

void *currentThreadContext() {
    if (!resumers.hasLocalData()) {
        // Created on first use in each thread, so the object belongs to that thread and queued
        // calls to it run on that thread's event loop.
        resumers.setLocalData(new QObject());
    }
    return resumers.localData();
}

void postResume(std::coroutine_handle<> handle, void *threadContext) {
    auto *context = static_cast<QObject *>(threadContext);
    // With no context, the coroutine resumes at once on the calling thread.
    if (!context) {
        handle.resume();
        return;
    }
    QMetaObject::invokeMethod(context, [handle]() { handle.resume(); }, Qt::QueuedConnection);
}

} // namespace detail

bool CancellationToken::isCancelled() const {
    if (!m_state) {
        return false;
    }
    std::lock_guard lock(m_state->mutex);
    return m_state->cancelled;
}

void CancellationToken::throwIfCancelled() const {
    if (isCancelled()) {
        throw CancellationError();
    }
}

CancellationRegistration CancellationToken::onCancel(std::function<void()> callback) const {
    if (!m_state) {
        return {};
    }
    {
        std::lock_guard lock(m_state->mutex);
        // Registering on a token that is already cancelled runs the callback at once, outside the
        // lock, and returns an empty registration.
        if (!m_state->cancelled) {
            const int id = m_state->nextId++;
            m_state->callbacks.emplace(id, std::move(callback));
            return CancellationRegistration(m_state, id);
        }
    }
    callback();
    return {};
}

CancellationRegistration::CancellationRegistration(CancellationRegistration &&other) noexcept
    : m_state(std::move(other.m_state)), m_id(std::exchange(other.m_id, 0)) {}

CancellationRegistration &CancellationRegistration::operator=(CancellationRegistration &&other) noexcept {
    if (this != &other) {
        reset();
        m_state = std::move(other.m_state);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

CancellationRegistration::~CancellationRegistration() { reset(); }

void CancellationRegistration::reset() {
    // Through the weak pointer, a registration that outlives its state does nothing. An id of 0
    // marks an empty or moved-from registration.
    if (auto state = m_state.lock(); state && m_id != 0) {
        std::lock_guard lock(state->mutex);
        state->callbacks.erase(m_id);
    }
    m_state.reset();
    m_id = 0;
}

CancellationSource::CancellationSource() : m_state(std::make_shared<CancellationToken::State>()) {}

CancellationSource::CancellationSource(const CancellationToken &parent) : CancellationSource() {
    std::weak_ptr<CancellationToken::State> weak = m_state;
    // The parent's callback holds only a weak pointer, so it cancels this state only while the
    // state exists, through a temporary source sharing it.
    auto link = parent.onCancel([weak]() {
        if (auto state = weak.lock()) {
            CancellationSource source;
            source.m_state = state;
            source.cancel();
        }
    });
    std::lock_guard lock(m_state->mutex);
    // Kept in this source's state, so the link to the parent lasts as long as the state does.
    m_state->parentLink = std::make_shared<CancellationRegistration>(std::move(link));
}

void CancellationSource::cancel() {
    std::vector<std::function<void()>> callbacks;
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->cancelled) {
            return;
        }
        m_state->cancelled = true;
        // Callbacks are moved out and cleared under the lock, so each one runs once even if cancel
        // is called again.
        for (auto &[id, callback] : m_state->callbacks) {
            callbacks.push_back(std::move(callback));
        }
        m_state->callbacks.clear();
    }
    // Callbacks run outside the lock: they may cancel other tokens or complete awaitables.
    for (auto &callback : callbacks) {
        callback();
    }
}

bool CancellationSource::isCancelled() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->cancelled;
}

QCoro::Task<void> TaskHandle::run(QCoro::Task<void> task, std::shared_ptr<bool> running) {
    try {
        // Any exception, including a cancellation, is swallowed, so running is cleared whether the
        // task finishes or throws.
        co_await task;
    } catch (...) {
    }
    *running = false;
}

} // namespace platform

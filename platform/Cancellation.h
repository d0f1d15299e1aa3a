#pragma once

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace platform {

// Thrown by every cancellable operation of the kit when its token is cancelled (a transfer ends
// with UrlError(Cancelled) instead). Never shown to a user; above the platform layer callers
// recognise every form of a cancellation with corvanta::isCancellation().
class CancellationError : public std::runtime_error {
public:
    CancellationError() : std::runtime_error("The operation was cancelled.") {}
};

class CancellationRegistration;

// A handle on a cancellation flag shared with the task's owner. A default-made token never
// cancels. Tokens may be read from any thread.
class CancellationToken {
public:
    CancellationToken() = default;

    bool isCancelled() const;
    bool canBeCancelled() const { return static_cast<bool>(m_state); }
    void throwIfCancelled() const;

    // Runs `callback` once when the token is cancelled: at once, on this thread, when it already
    // is. The callback stays registered as long as the returned registration lives.
    [[nodiscard]] CancellationRegistration onCancel(std::function<void()> callback) const;

private:
    friend class CancellationSource;
    friend class CancellationRegistration;
    struct State {
        std::mutex mutex;
        bool cancelled = false;
        int nextId = 1;
        std::map<int, std::function<void()>> callbacks;
        std::shared_ptr<CancellationRegistration> parentLink;
    };
    explicit CancellationToken(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    std::shared_ptr<State> m_state;
};

class CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(CancellationRegistration &&other) noexcept;
    CancellationRegistration &operator=(CancellationRegistration &&other) noexcept;
    CancellationRegistration(const CancellationRegistration &) = delete;
    CancellationRegistration &operator=(const CancellationRegistration &) = delete;
    ~CancellationRegistration();

    void reset();

private:
    friend class CancellationToken;
    CancellationRegistration(std::weak_ptr<CancellationToken::State> state, int id)
        : m_state(std::move(state)), m_id(id) {}
    std::weak_ptr<CancellationToken::State> m_state;
    int m_id = 0;
};

// The owner's side: makes tokens and cancels them. A source made from a parent token is cancelled
// when the parent is.
class CancellationSource {
public:
    CancellationSource();
    explicit CancellationSource(const CancellationToken &parent);

    CancellationToken token() const { return CancellationToken(m_state); }
    void cancel();
    bool isCancelled() const;

private:
    std::shared_ptr<CancellationToken::State> m_state;
};

// Holds one long-running task for its owner: starting a new task cancels the previous one, and
// the handle cancels its task when it is destroyed. Failures of the task are dropped; a task that
// must report them does so itself.
class TaskHandle {
public:
    TaskHandle() = default;
    TaskHandle(const TaskHandle &) = delete;
    TaskHandle &operator=(const TaskHandle &) = delete;
    ~TaskHandle() { cancel(); }

    // `body` is called with the task's token and returns a QCoro::Task<void>.
    template<typename Body>
    void start(Body &&body) {
        cancel();
        m_source = std::make_unique<CancellationSource>();
        auto running = std::make_shared<bool>(true);
        m_running = running;
        run(std::forward<Body>(body)(m_source->token()), std::move(running));
    }

    void cancel() {
        if (m_source) {
            m_source->cancel();
            m_source.reset();
        }
        m_running.reset();
    }

    bool isRunning() const { return m_running && *m_running; }
    CancellationToken token() const { return m_source ? m_source->token() : CancellationToken(); }

private:
    static QCoro::Task<void> run(QCoro::Task<void> task, std::shared_ptr<bool> running);
    std::unique_ptr<CancellationSource> m_source;
    std::shared_ptr<bool> m_running;
};

} // namespace platform

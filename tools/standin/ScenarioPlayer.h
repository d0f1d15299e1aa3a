#pragma once

#include "Scenario.h"

#include "platform/Cancellation.h"
#include "platform/Clock.h"

#include <QPointer>

#include <memory>

namespace standin {

class StandIn;

// Plays a scenario on a stand-in, on the stand-in's clock: real timers in the program, virtual
// time in tests. Destroying the player stops it.
class ScenarioPlayer {
public:
    ScenarioPlayer(StandIn *standIn, Scenario scenario);
    ~ScenarioPlayer();
    ScenarioPlayer(const ScenarioPlayer &) = delete;
    ScenarioPlayer &operator=(const ScenarioPlayer &) = delete;

    void start();
    void stop() { m_task.cancel(); }
    bool isRunning() const { return m_task.isRunning(); }
    // Steps played so far.
    qint64 played() const { return *m_played; }

    // Applies one step to the stand-in at once.
    static void apply(StandIn &standIn, const ScenarioStep &step, qint64 seq);

private:
    static QCoro::Task<void> run(QPointer<StandIn> standIn, std::shared_ptr<platform::Clock> clock, Scenario scenario,
                                 std::shared_ptr<qint64> played, platform::CancellationToken token);

    QPointer<StandIn> m_standIn;
    Scenario m_scenario;
    std::shared_ptr<qint64> m_played = std::make_shared<qint64>(0);
    platform::TaskHandle m_task;
};

} // namespace standin

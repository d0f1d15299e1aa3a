// The stand-in as a program: serves a fixtures folder on loopback until interrupted and plays its
// scenario with real timers.
#include "StandIn.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstdio>

// Exit status 2 marks a bad command line and 1 a fixtures or listening failure; otherwise the
// process stays in the event loop.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("standin"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A local stand-in for the platform's back end: REST, GraphQL and the cable on one origin."));
    parser.addHelpOption();
    const QCommandLineOption fixtures(QStringLiteral("fixtures"), QStringLiteral("The fixtures folder."), QStringLiteral("DIR"));
    // With a default of 4780, value(port) always has text to parse even when --port is not given.
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("The port to listen on (0: any free port)."),
                                  QStringLiteral("N"), QStringLiteral("4780"));
    const QCommandLineOption ping(QStringLiteral("ping-interval"),
                                  QStringLiteral("Seconds between cable pings (0: none); the fixtures' setting otherwise."),
                                  QStringLiteral("SECONDS"));
    const QCommandLineOption noScenario(QStringLiteral("no-scenario"), QStringLiteral("Don't play the fixtures' scenario."));
    const QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("Don't print a line per request."));
    parser.addOptions({fixtures, port, ping, noScenario, quiet});
    // process answers --help and rejects unknown options itself, exiting before the checks below
    // run.
    parser.process(app);

    if (!parser.isSet(fixtures)) {
        std::fprintf(stderr, "standin: --fixtures DIR is required\n");
        return 2;
    }
    bool portOk = false;
    // toUInt refuses signs and non-digits through portOk; the 65535 bound is checked separately
    // because a uint holds far more than a port.
    const uint portNumber = parser.value(port).toUInt(&portOk);
    if (!portOk || portNumber > 65535) {
        std::fprintf(stderr, "standin: --port takes a number from 0 to 65535\n");
        return 2;
    }
    // One line per request (method, path, status) unless asked to be quiet.
    QLoggingCategory::setFilterRules(parser.isSet(quiet) ? QStringLiteral("standin.*.debug=false")
                                                         : QStringLiteral("standin.http.debug=true\nstandin.cable.debug=false"));

    standin::StandIn standIn;
    try {
        // A bad fixtures folder is reported through FixtureError, whose detail names the problem;
        // it is printed without a stack trace.
        standIn.loadFixtures(parser.value(fixtures));
    } catch (const standin::FixtureError &error) {
        std::fprintf(stderr, "standin: %s\n", qPrintable(error.detail()));
        return 1;
    }
    // Without --ping-interval, setPingInterval is never called and the interval read from the
    // fixtures stays in force.
    if (parser.isSet(ping)) {
        bool ok = false;
        const double seconds = parser.value(ping).toDouble(&ok);
        if (!ok || seconds < 0) {
            std::fprintf(stderr, "standin: --ping-interval takes a number of seconds\n");
            return 2;
        }
        // Zero becomes nullopt, meaning no pings; fractions round to whole milliseconds, so 2.5
        // becomes 2500 ms and 0.0004 rounds to 0 ms.
        standIn.setPingInterval(seconds > 0 ? std::optional(std::chrono::milliseconds(qRound64(seconds * 1000))) : std::nullopt);
    }
    // A long-running demo keeps what a person looking at it needs, not every byte it was sent.
    standIn.setRecordLimit(500);
    // Each recorded body or cable frame is cut to 64 KiB and the records together are kept within
    // 8 MiB, the oldest going first.
    standIn.setRecordSizeLimits(64 * 1024, 8 * 1024 * 1024);
    // The cast comes only after the 0 to 65535 check, so it cannot wrap; with port 0 the system
    // picks a free port, which baseUrl then reports.
    if (!standIn.listen(QHostAddress::LocalHost, static_cast<quint16>(portNumber))) {
        std::fprintf(stderr, "standin: can't listen on 127.0.0.1:%u (is another stand-in running? try --port 0)\n", portNumber);
        return 1;
    }
    if (!parser.isSet(noScenario)) {
        // The scenario starts only once listening has succeeded.
        standIn.startScenario();
    }
    // The base URL alone on stdout, for scripts; the rest goes to stderr.
    std::printf("%s\n", qPrintable(standIn.baseUrl().toString()));
    // Flushed at once because stdout into a pipe is block-buffered, and a script waiting for the
    // URL would otherwise wait until exit.
    std::fflush(stdout);
    std::fprintf(stderr, "standin: serving %s (cable at %s); device and review codes are in the fixtures' standin.json. Ctrl-C stops.\n",
                 qPrintable(standIn.fixtures().root), qPrintable(standIn.cableUrl().toString()));
    // From here the server, the pings and the scenario all run from the Qt event loop.
    return QCoreApplication::exec();
}

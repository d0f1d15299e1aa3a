#pragma once

#include "StaffKitServices/VenueChatMessage.h"
#include "platform/Cancellation.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace staffkitui {

// One person banned from a venue's chat, as the venue client reads it.
using VenueBan = staffkit::VenueChatBan;

// The two venue client operations the page runs, handed in by the host.
struct VenueBansOperations {
    // The venue's bans, in the platform's order.
    std::function<QCoro::Task<std::vector<VenueBan>>(QString venueId, platform::CancellationToken token)> chatBans;
    // Lifts one person's ban (the chat moderation operation with the action "UNBAN").
    std::function<QCoro::Task<void>(QString venueId, QString userId)> unban;
};

// "Banned <date>" and, for an automatic ban, " · until <date>"; a date that is no ISO 8601 text
// shows as received.
QString banDateText(const QString &text, const QTimeZone &zone = QTimeZone::systemTimeZone(),
                    const QLocale &locale = QLocale());
QString banDetailText(const VenueBan &ban, const QTimeZone &zone = QTimeZone::systemTimeZone(),
                      const QLocale &locale = QLocale());

// The rows of the bans page.
class VenueBanRows : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { BanIdRole = Qt::UserRole + 1, NameRole, AvatarUrlRole, DetailRole, AutomaticRole };
    explicit VenueBanRows(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void reset(std::vector<VenueBan> bans);
    void removeBan(const QString &banId);
    const std::vector<VenueBan> &bans() const { return m_bans; }

private:
    std::vector<VenueBan> m_bans;
};

// The page that lists the people banned from one venue and lifts a ban after confirmation.
class VenueBansModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the host with the venue client's operations")
    Q_PROPERTY(QString venueName READ venueName CONSTANT)
    Q_PROPERTY(bool showsDone READ showsDone CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString footer READ footer CONSTANT)
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT)
    Q_PROPERTY(QString emptyDescription READ emptyDescription CONSTANT)
    Q_PROPERTY(QString emptySymbol READ emptySymbol CONSTANT)
    Q_PROPERTY(VenueBanRows *rows READ rows CONSTANT)
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ isBusy NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(bool showsSpinner READ showsSpinner NOTIFY stateChanged)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY stateChanged)
    Q_PROPERTY(bool confirming READ isConfirming NOTIFY stateChanged)
    Q_PROPERTY(QString confirmationTitle READ confirmationTitle NOTIFY stateChanged)
    Q_PROPERTY(QString confirmationMessage READ confirmationMessage CONSTANT)

public:
    VenueBansModel(VenueBansOperations operations, QString venueId, QString venueName, bool showsDone,
                   QObject *parent = nullptr);
    ~VenueBansModel() override;

    QString venueName() const { return m_venueName; }
    bool showsDone() const { return m_showsDone; }
    QString title() const { return QStringLiteral("Banned"); }
    QString footer() const;
    QString emptyTitle() const;
    QString emptyDescription() const;
    QString emptySymbol() const { return QStringLiteral("hand.raised"); }
    VenueBanRows *rows() { return &m_rows; }
    const std::vector<VenueBan> &bans() const { return m_rows.bans(); }

    bool isLoaded() const { return m_loaded; }
    bool isBusy() const { return m_busy; }
    bool hasError() const { return m_error.has_value(); }
    QString error() const { return m_error.value_or(QString()); }
    bool showsSpinner() const { return m_busy || !m_loaded; }
    bool showsEmptyState() const { return m_loaded && m_rows.bans().empty() && !m_error; }

    bool isConfirming() const { return m_unbanning.has_value(); }
    QString confirmationTitle() const;
    QString confirmationMessage() const;

    // The sentence handed to the host after a person's ban was lifted.
    static QString announcement(const QString &personName, const QString &venueName);

    // (Re)loads the bans; a load still running is cancelled first. The page runs it when it
    // appears and on refresh; destroying the page cancels it.
    Q_INVOKABLE void load();
    // A row's "Unban" (button or accessibility action): asks for confirmation. Ignored while an
    // unban runs.
    Q_INVOKABLE void requestUnban(const QString &banId);
    // The dialog's "Cancel", or the dialog closing any other way.
    Q_INVOKABLE void cancelUnban();
    // The dialog's "Unban": clears the pending ban and lifts it. Ignored while another unban runs.
    Q_INVOKABLE void confirmUnban();
    // The toolbar's "Done".
    Q_INVOKABLE void done();

    // The running load or unban, for hosts and tests that wait on them.
    bool isLoading() const { return m_loadRunning; }

Q_SIGNALS:
    void stateChanged();
    void announce(const QString &sentence);
    void dismissRequested();

private:
    static QCoro::Task<void> runLoad(QPointer<VenueBansModel> self, VenueBansOperations operations, QString venueId,
                                     platform::CancellationToken token);
    static QCoro::Task<void> runUnban(QPointer<VenueBansModel> self, VenueBansOperations operations, QString venueId,
                                      VenueBan ban);
    static QString describe(const std::exception_ptr &error);

    VenueBansOperations m_operations;
    QString m_venueId;
    QString m_venueName;
    bool m_showsDone = false;
    VenueBanRows m_rows;
    bool m_loaded = false;
    bool m_busy = false;
    std::optional<QString> m_error;
    std::optional<VenueBan> m_unbanning;
    platform::TaskHandle m_load;
    bool m_loadRunning = false;
};

} // namespace staffkitui

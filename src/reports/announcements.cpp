/*
 * Fetches the home-page announcements from the web service, turns the reply into rows and stores
 * them, and reads them back with a style per type. A sync runs read_announcements_reply on the
 * response, and only a Rows result opens a database connection and calls replace_announcements.
 * start_announcements_sync runs that sync on a detached thread. Each such thread is counted in a
 * shared WorkerCount, so callers can poll or wait for the count to reach zero. A successful
 * replacement is handed back to the UI thread through UiRelay::post.
 */
#include "reports/announcements.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

#include "common/errors.h"
#include "common/logging.h"
#include "store/company_db.h"
#include "store/database.h"

namespace reports {

namespace {

// Worker threads may still run while the process exits; what they use must outlive every
// static destructor, so these are never destroyed.
const zubo::Logger& log() {
    static const auto* logger = new zubo::Logger("zubo.announcements");
    return *logger;
}

// Shared by every sync thread and the waiting functions; `running` is only read or changed under
// `mutex`, and `idle` is signalled each time a worker finishes.
struct WorkerCount {
    std::mutex mutex;
    std::condition_variable idle;
    int running = 0;
};

WorkerCount& workers() {
    static auto* count = new WorkerCount;
    return *count;
}

// Read only when a sync starts; turning it off does not stop a worker already running.
std::atomic<bool> g_fetchEnabled{true};

// A member as text: missing gives the fallback, anything but a string an empty text.
QString memberText(const QJsonObject& object, const char* key, const QString& fallback) {
    const auto found = object.constFind(QLatin1String(key));
    if (found == object.constEnd()) return fallback;
    // For example {"type": 3} gives an empty type, not the "info" fallback, which applies only
    // when the member is absent.
    return found->isString() ? found->toString() : QString();
}

}  // namespace

AnnouncementsReply read_announcements_reply(const zubo::HttpResponse& response) {
    AnnouncementsReply reply;
    if (!response.transportOk) {
        reply.kind = AnnouncementsReply::Kind::Failure;
        // A transport failure with no error text still gets a message, so the logged Failure is
        // never blank.
        reply.error = response.error.isEmpty() ? QStringLiteral("no reply") : response.error;
        return reply;
    }
    // The default kind is Ignore, so any status other than 200 leaves the table as it is.
    if (response.status != 200) return reply;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        reply.kind = AnnouncementsReply::Kind::Failure;
        reply.error = QStringLiteral("The reply is not JSON: ") + parseError.errorString();
        return reply;
    }
    if (!document.isArray()) return reply;
    const QJsonArray items = document.array();
    for (int i = 0; i < items.size(); ++i) {
        // One non-object element fails the whole reply and clears the rows gathered so far, so a
        // partial list never replaces the table.
        if (!items.at(i).isObject()) {
            reply.kind = AnnouncementsReply::Kind::Failure;
            reply.rows.clear();
            reply.error = QStringLiteral("Element %1 of the reply is not an object").arg(i);
            return reply;
        }
        const QJsonObject item = items.at(i).toObject();
        Announcement row;
        row.title = memberText(item, "title", QString());
        row.message = memberText(item, "message", QString());
        row.date = memberText(item, "date", QString());
        row.type = memberText(item, "type", QStringLiteral("info"));
        // Rows lacking a title or message are dropped silently; [{"title":"A"}] still yields Rows
        // with no entries, which empties the table.
        if (row.title.isEmpty() || row.message.isEmpty()) continue;
        reply.rows.push_back(row);
    }
    reply.kind = AnnouncementsReply::Kind::Rows;
    return reply;
}

void replace_announcements(zubo::Database& db, const std::vector<Announcement>& rows) {
    zubo::TransactionGuard transaction(db);
    // The delete and the inserts share one transaction, so the old rows remain until the commit
    // succeeds.
    db.execute(QStringLiteral("DELETE FROM announcements"));
    zubo::Statement insert = db.prepare(QStringLiteral(
        "INSERT INTO announcements (title, message, date, type) VALUES (?, ?, ?, ?)"));
    for (const Announcement& row : rows) {
        // The statement is prepared once and reset before each row's values are bound again.
        insert.reset();
        insert.bindText(1, row.title).bindText(2, row.message).bindText(3, row.date);
        insert.bindText(4, row.type);
        insert.run();
    }
    transaction.commit();
}

std::vector<StoredAnnouncement> read_announcement_list(zubo::Database& conn) {
    std::vector<StoredAnnouncement> rows;
    try {
        zubo::Statement select =
            conn.prepare(QStringLiteral("SELECT id, title, message, date, type FROM announcements "
                                        "ORDER BY date DESC, id DESC LIMIT ?"));
        select.bindInt64(1, kAnnouncementsListLimit);
        while (select.step()) {
            StoredAnnouncement row;
            row.id = select.integer(0);
            row.title = select.text(1);
            row.message = select.text(2);
            row.date = select.text(3);
            row.type = select.text(4);
            rows.push_back(row);
        }
    } catch (const std::exception& e) {
        log().warning(QStringLiteral("Could not read the announcements: ") +
                      QString::fromUtf8(e.what()));
        // Rows already read are discarded on an error, so the caller gets either the full list or
        // nothing.
        rows.clear();
    }
    return rows;
}

AnnouncementStyle announcement_style(const QString& type) {
    // The comparisons are exact and case-sensitive, so "Warning" falls through to the neutral
    // style.
    if (type == QStringLiteral("warning"))
        return {QStringLiteral("rgba(245, 158, 11, 0.3)"),
                QStringLiteral("rgba(245, 158, 11, 0.05)"), QStringLiteral("#92400E"),
                QStringLiteral("⚠️")};
    if (type == QStringLiteral("success"))
        return {QStringLiteral("rgba(16, 185, 129, 0.3)"),
                QStringLiteral("rgba(16, 185, 129, 0.05)"), QStringLiteral("#065F46"),
                QStringLiteral("✅")};
    if (type == QStringLiteral("error"))
        return {QStringLiteral("rgba(239, 68, 68, 0.3)"), QStringLiteral("rgba(239, 68, 68, 0.05)"),
                QStringLiteral("#991B1B"), QStringLiteral("❌")};
    if (type == QStringLiteral("info"))
        return {QStringLiteral("rgba(37, 99, 235, 0.3)"), QStringLiteral("rgba(37, 99, 235, 0.05)"),
                QStringLiteral("#1E40AF"), QStringLiteral("ℹ️")};
    return {QStringLiteral("#E2E8F0"), QStringLiteral("#FFFFFF"), QStringLiteral("#334155"),
            QStringLiteral("📢")};
}

SyncOutcome sync_announcements(zubo::HttpClient& client, const SyncRequest& request) {
    try {
        zubo::HttpOptions options;
        // Both the connect and the read timeouts use the same limit.
        options.connectTimeoutSeconds = kAnnouncementsTimeoutSeconds;
        options.readTimeoutSeconds = kAnnouncementsTimeoutSeconds;
        options.userAgent = QByteArray(kAnnouncementsUserAgent);
        const zubo::HttpResponse response =
            client.get(request.base_url + QLatin1String(kAnnouncementsPath), options);
        const AnnouncementsReply reply = read_announcements_reply(response);
        // Returning here, before any connection opens, keeps the table untouched.
        if (reply.kind == AnnouncementsReply::Kind::Ignore) return SyncOutcome::Ignored;
        // The error is thrown so the catch below logs it and reports Failed, the same as HTTP or
        // database errors.
        if (reply.kind == AnnouncementsReply::Kind::Failure) throw zubo::ZuboError(reply.error);

        // The connection closes (rolling back anything uncommitted) when it goes out of scope.
        std::unique_ptr<zubo::Database> db = zubo::connectCompanyDb(
            request.db_path, request.passphrase, request.busy_timeout_seconds);
        replace_announcements(*db, reply.rows);
        db->close();
        return SyncOutcome::Replaced;
    } catch (const std::exception& e) {
        log().error(QStringLiteral("Failed to sync announcements from online database\n") +
                    zubo::describeException(e));
        return SyncOutcome::Failed;
    }
}

void UiRelay::post(void (*fn)(QObject* target)) {
    // Held while posting, so the target cannot finish detaching (and be destroyed) meanwhile;
    // Qt drops the queued call if the target is destroyed before it runs.
    std::lock_guard<std::mutex> lock(mutex_);
    // A post after detach(), or with no function, is dropped.
    if (!target_ || !fn) return;
    QObject* target = target_;
    // The lambda holds its own copy of the pointer taken under the lock; the queued connection
    // runs it on the target's thread.
    QMetaObject::invokeMethod(
        target, [target, fn] { fn(target); }, Qt::QueuedConnection);
}

void UiRelay::detach() {
    std::lock_guard<std::mutex> lock(mutex_);
    target_ = nullptr;
}

void start_announcements_sync(SyncRequest request, std::shared_ptr<UiRelay> relay,
                              void (*redraw)(QObject* target)) {
    // The flag is checked only here, when the sync starts.
    if (!background_fetch_enabled()) return;
    {
        std::lock_guard<std::mutex> lock(workers().mutex);
        // The count rises before the thread exists, so a wait that starts right after this call
        // already sees the worker.
        ++workers().running;
    }
    // The request is moved into the thread. The shared relay stays alive for as long as the worker
    // holds it, even if the UI side drops its reference.
    std::thread([request = std::move(request), relay = std::move(relay), redraw] {
        const SyncOutcome outcome = sync_announcements(zubo::HttpClient::instance(), request);
        // A redraw is posted only after the table was actually replaced; Ignored and Failed
        // outcomes post nothing.
        if (outcome == SyncOutcome::Replaced && relay) relay->post(redraw);
        std::lock_guard<std::mutex> lock(workers().mutex);
        --workers().running;
        // Every waiter wakes and re-checks the count itself.
        workers().idle.notify_all();
    }).detach();
}

void set_background_fetch_enabled(bool enabled) { g_fetchEnabled.store(enabled); }

bool background_fetch_enabled() { return g_fetchEnabled.load(); }

int running_announcement_syncs() {
    std::lock_guard<std::mutex> lock(workers().mutex);
    return workers().running;
}

bool wait_for_announcement_syncs(int timeoutMs) {
    std::unique_lock<std::mutex> lock(workers().mutex);
    // The predicate guards against spurious wakeups; the call returns false if the timeout passes
    // while any sync is still running.
    return workers().idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [] { return workers().running == 0; });
}

}  // namespace reports

// The announcements of the home page without a window: the web reply and its reading, the
// table's replacement and its list, the entry styles, and the background sync that fetches them
// on a thread of its own and hands the redraw back to the UI thread.
//
// The worker shares nothing with the UI thread but the database file: it gets the service
// address, the file path and the passphrase as copies when it starts, opens a connection of its
// own, and reaches the UI only through a UiRelay, which drops the redraw once its target is gone.
// Nothing waits for a worker, exit included.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "common/http_client.h"

namespace zubo {
class Database;
}

namespace reports {

inline constexpr const char kAnnouncementsPath[] = "/get_announcements.php";
inline constexpr const char kAnnouncementsUserAgent[] =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36";
inline constexpr int kAnnouncementsTimeoutSeconds = 8;
inline constexpr double kWorkerBusyTimeoutSeconds = 15.0;
inline constexpr int kAnnouncementsListLimit = 8;

struct Announcement {
    QString title;
    QString message;
    QString date;
    QString type = QStringLiteral("info");
};

// What a reply of the service means for the table.
struct AnnouncementsReply {
    enum class Kind {
        Ignore,   // not status 200, or JSON that is not an array: the table stays, nothing logged
        Failure,  // no reply, a body that is not JSON, an element that is not an object
        Rows,     // the new contents of the table, in `rows`
    };
    Kind kind = Kind::Ignore;
    std::vector<Announcement> rows;  // only the elements with both a title and a message
    QString error;                   // for Failure
};

AnnouncementsReply read_announcements_reply(const zubo::HttpResponse& response);

// Replaces every row of `announcements` with the rows in one transaction, committed once; on a
// failure nothing changes and the error passes on.
void replace_announcements(zubo::Database& db, const std::vector<Announcement>& rows);

// A row of the list, as stored (a date text as the service sent it).
struct StoredAnnouncement {
    qint64 id = 0;
    QString title;
    QString message;
    QString date;
    QString type;
};

// The list's rows: the later date first (dates compare as text), then the later insertion;
// at most eight. A database error gives no rows.
std::vector<StoredAnnouncement> read_announcement_list(zubo::Database& conn);

struct AnnouncementStyle {
    QString border;
    QString background;
    QString title_colour;
    QString icon;
};
// "info", "warning", "success" and "error" (compared exactly) have their own colours and
// icon; any other type the neutral style with 📢.
AnnouncementStyle announcement_style(const QString& type);

// What one sync needs, copied on the UI thread when it starts.
struct SyncRequest {
    QString base_url;  // the service address without a trailing "/"
    QString db_path;
    QByteArray passphrase;
    double busy_timeout_seconds = kWorkerBusyTimeoutSeconds;
};

enum class SyncOutcome { Ignored, Failed, Replaced };

// One sync, on the calling thread: GET the announcements, and on a list replace the table over
// a connection of its own. A failure is logged at ERROR and leaves the table as it was.
SyncOutcome sync_announcements(zubo::HttpClient& client, const SyncRequest& request);

// Hands calls from any thread to the UI thread of one target object, queued; once the target
// has detached (its destructor calls detach()), later posts do nothing.
class UiRelay {
public:
    explicit UiRelay(QObject* target) : target_(target) {}
    // Runs fn(target) on the target's thread at its next event-loop turn, if the target is
    // still there then.
    void post(void (*fn)(QObject* target));
    void detach();

private:
    std::mutex mutex_;
    QObject* target_;
};

// Starts one sync on a detached thread; after a replacement it posts `redraw` through the
// relay. Returns at once. Does nothing while background fetches are disabled.
void start_announcements_sync(SyncRequest request, std::shared_ptr<UiRelay> relay,
                              void (*redraw)(QObject* target));

// Whether home-page builds start the background fetch (on by default). Widget tests turn it off
// so that building a work area reaches no service; tests of the fetch turn it on.
void set_background_fetch_enabled(bool enabled);
bool background_fetch_enabled();

// Syncs started and not yet finished, and a wait for none to be left (tests); false when some
// are still running after timeoutMs.
int running_announcement_syncs();
bool wait_for_announcement_syncs(int timeoutMs);

}  // namespace reports

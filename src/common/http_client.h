// The seam for the few HTTP calls the program makes. Calls block and are never retried.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <atomic>
#include <memory>
#include <utility>

namespace zubo {

struct HttpResponse {
    // False when no reply arrived: no connection, a time-out, a certificate failure.
    bool transportOk = false;
    long status = 0;
    QByteArray body;
    // What went wrong with the transport (never holds a request or reply body).
    QString error;
};

using FormFields = QList<QPair<QString, QString>>;

struct HttpOptions {
    HttpOptions() = default;
    HttpOptions(int connectTimeout, int readTimeout, QByteArray agent = QByteArray())
        : connectTimeoutSeconds(connectTimeout),
          readTimeoutSeconds(readTimeout),
          userAgent(std::move(agent)) {}

    int connectTimeoutSeconds = 15;
    // The call fails when no byte arrives for this long.
    int readTimeoutSeconds = 15;
    // Sent as the User-Agent header; empty: the client's own browser text.
    QByteArray userAgent;
    // When set, the call gives up (no reply, "cancelled") soon after it turns true: the window
    // that waits for the call is closing and waits for its thread to end.
    std::shared_ptr<const std::atomic<bool>> cancelled;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // POSTs the fields form-encoded, in the order given.
    virtual HttpResponse postForm(const QString& url, const FormFields& fields,
                                  const HttpOptions& options) = 0;
    virtual HttpResponse get(const QString& url, const HttpOptions& options) = 0;

    // The process-wide client (libcurl unless a test installed its own).
    static HttpClient& instance();
    // Installs a client; nullptr restores the real one. The caller keeps ownership.
    static void set(HttpClient* client);
};

}  // namespace zubo

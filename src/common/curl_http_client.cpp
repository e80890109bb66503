// libcurl behind the HttpClient seam. Nothing here logs a request or reply body: no verbose mode,
// no debug callback, and a failure is described by curl's own error text only.
#include "common/curl_http_client.h"

#include <curl/curl.h>

#include <QFile>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

#include "common/logging.h"

namespace zubo {

namespace {

const Logger kLog("zubo.http");

const char kUserAgent[] =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/120.0.0.0 Safari/537.36";

const char kSystemBundle[] = "/etc/ssl/certs/ca-certificates.crt";

std::atomic<HttpClient*> g_installed{nullptr};

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

using Clock = std::chrono::steady_clock;

// One transfer's reply and its read time-out. curl's own low-speed check averages over a few
// seconds, so the bytes of the request just sent keep it from firing while the server stays
// silent; the time-out is therefore kept here: any byte received or sent, header or body, counts
// as activity, and the clock starts when the TLS connection is up (connecting has its own limit).
struct Transfer {
    CURL* handle = nullptr;
    QByteArray* body = nullptr;
    Clock::time_point start;
    Clock::time_point lastActivity;
    curl_off_t lastDown = 0;
    curl_off_t lastUp = 0;
    std::chrono::seconds readTimeout{0};
    bool timedOut = false;
    const std::atomic<bool>* cancelled = nullptr;
    bool gaveUp = false;

    void touch() { lastActivity = Clock::now(); }
};

size_t collectBody(char* data, size_t size, size_t count, void* target) {
    auto* transfer = static_cast<Transfer*>(target);
    const size_t bytes = size * count;
    transfer->body->append(data, static_cast<int>(bytes));
    transfer->touch();
    return bytes;
}

size_t noteHeader(char*, size_t size, size_t count, void* target) {
    static_cast<Transfer*>(target)->touch();
    return size * count;
}

int checkIdle(void* target, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    auto* transfer = static_cast<Transfer*>(target);
    // curl calls this about once a second even while nothing moves, connecting included.
    if (transfer->cancelled && transfer->cancelled->load()) {
        transfer->gaveUp = true;
        return 1;
    }
    const Clock::time_point now = Clock::now();
    if (downloaded != transfer->lastDown || uploaded != transfer->lastUp) {
        transfer->lastDown = downloaded;
        transfer->lastUp = uploaded;
        transfer->lastActivity = now;
    }
    curl_off_t connectedAfterUs = 0;
    curl_easy_getinfo(transfer->handle, CURLINFO_APPCONNECT_TIME_T, &connectedAfterUs);
    if (connectedAfterUs <= 0) return 0;  // still connecting
    const Clock::time_point connected =
        transfer->start + std::chrono::microseconds(connectedAfterUs);
    const Clock::time_point since = std::max(transfer->lastActivity, connected);
    if (now - since >= transfer->readTimeout) {
        transfer->timedOut = true;
        return 1;  // aborts the transfer
    }
    return 0;
}

QByteArray escaped(CURL* handle, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    if (utf8.isEmpty()) return QByteArray();
    char* out = curl_easy_escape(handle, utf8.constData(), utf8.size());
    if (!out) throw std::bad_alloc();
    QByteArray result(out);
    curl_free(out);
    return result;
}

// The system authorities followed by the one named in ZUBO_SERVICE_CA, or empty when that
// variable is unset or its file cannot be read (curl then uses the system authorities alone).
// Read at every call: the environment names the stand-in service of a test or a local run.
QByteArray extraAuthorityBundle() {
    const QString extraPath = qEnvironmentVariable("ZUBO_SERVICE_CA");
    if (extraPath.isEmpty()) return QByteArray();
    QFile extra(extraPath);
    if (!extra.open(QIODevice::ReadOnly)) {
        kLog.warning(QStringLiteral("ZUBO_SERVICE_CA file %1 cannot be read (%2); using the "
                                    "system certificate authorities only")
                         .arg(extraPath, extra.errorString()));
        return QByteArray();
    }
    const QByteArray extraPem = extra.readAll();
    if (extraPem.trimmed().isEmpty()) {
        kLog.warning(QStringLiteral("ZUBO_SERVICE_CA file %1 is empty; using the system "
                                    "certificate authorities only")
                         .arg(extraPath));
        return QByteArray();
    }
    QByteArray bundle;
    QFile system(QString::fromLatin1(kSystemBundle));
    if (system.open(QIODevice::ReadOnly)) bundle = system.readAll();
    if (!bundle.isEmpty() && !bundle.endsWith('\n')) bundle.append('\n');
    bundle.append(extraPem);
    return bundle;
}

// Loopback addresses never go through a proxy from the environment; the user's own no_proxy
// list is kept.
QByteArray noProxyList() {
    QByteArray list = qgetenv("no_proxy");
    if (list.isEmpty()) list = qgetenv("NO_PROXY");
    if (!list.isEmpty()) list.append(',');
    list.append("localhost,127.0.0.1,::1");
    return list;
}

HttpResponse perform(const QString& url, const QByteArray* formBody, const HttpOptions& options) {
    initCurlOnce();
    HttpResponse response;
    EasyHandle handle(curl_easy_init());
    if (!handle) {
        response.error = QStringLiteral("could not create a curl handle");
        return response;
    }
    CURL* h = handle.get();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray urlBytes = url.toUtf8();
    const QByteArray noProxy = noProxyList();
    const QByteArray authorities = extraAuthorityBundle();

    curl_easy_setopt(h, CURLOPT_URL, urlBytes.constData());
    // The service is HTTPS only: a form with a password never travels in the clear.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_USERAGENT,
                     options.userAgent.isEmpty() ? kUserAgent : options.userAgent.constData());
    curl_easy_setopt(h, CURLOPT_NOPROXY, noProxy.constData());

    Transfer transfer;
    transfer.handle = h;
    transfer.body = &response.body;
    transfer.readTimeout = std::chrono::seconds(std::max(1, options.readTimeoutSeconds));
    transfer.cancelled = options.cancelled.get();
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(options.connectTimeoutSeconds));
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &checkIdle);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &noteHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);

    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!authorities.isEmpty()) {
        curl_blob blob;
        blob.data = const_cast<char*>(authorities.constData());
        blob.len = static_cast<size_t>(authorities.size());
        blob.flags = CURL_BLOB_COPY;
        curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob);
    }

    HeaderList headers;
    if (formBody) {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, formBody->constData());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(formBody->size()));
        // No "Expect: 100-continue" pause before the body.
        headers.reset(curl_slist_append(nullptr, "Expect:"));
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }

    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &collectBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);

    transfer.start = Clock::now();
    transfer.lastActivity = transfer.start;
    const CURLcode code = curl_easy_perform(h);
    if (code != CURLE_OK) {
        response.transportOk = false;
        response.body.clear();
        if (transfer.gaveUp)
            response.error = QStringLiteral("The call was cancelled");
        else if (transfer.timedOut)
            response.error = QStringLiteral("Operation timed out: nothing received for %1 s")
                                 .arg(transfer.readTimeout.count());
        else
            response.error = errorBuffer[0] ? QString::fromUtf8(errorBuffer)
                                            : QString::fromUtf8(curl_easy_strerror(code));
        return response;
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    response.transportOk = true;
    response.status = status;
    return response;
}

}  // namespace

const char* CurlHttpClient::userAgent() { return kUserAgent; }

QByteArray CurlHttpClient::encodeForm(const FormFields& fields) {
    initCurlOnce();
    EasyHandle handle(curl_easy_init());
    if (!handle) throw std::bad_alloc();
    QByteArray body;
    for (const auto& field : fields) {
        if (!body.isEmpty()) body.append('&');
        body.append(escaped(handle.get(), field.first));
        body.append('=');
        body.append(escaped(handle.get(), field.second));
    }
    return body;
}

HttpResponse CurlHttpClient::postForm(const QString& url, const FormFields& fields,
                                      const HttpOptions& options) {
    const QByteArray body = encodeForm(fields);
    return perform(url, &body, options);
}

HttpResponse CurlHttpClient::get(const QString& url, const HttpOptions& options) {
    return perform(url, nullptr, options);
}

HttpClient& HttpClient::instance() {
    static CurlHttpClient real;
    HttpClient* installed = g_installed.load();
    return installed ? *installed : real;
}

void HttpClient::set(HttpClient* client) { g_installed.store(client); }

}  // namespace zubo

// The real HttpClient: blocking HTTPS calls through libcurl, with the browser User-Agent, fixed
// time-outs, no retry, no redirects and certificate checks that nothing turns off.
#pragma once

#include <QByteArray>

#include "common/http_client.h"

namespace zubo {

class CurlHttpClient : public HttpClient {
public:
    HttpResponse postForm(const QString& url, const FormFields& fields,
                          const HttpOptions& options) override;
    HttpResponse get(const QString& url, const HttpOptions& options) override;

    // "key=value&key=value" with every key and value percent-encoded from UTF-8 ("+" becomes
    // "%2B", a space "%20"), in the order given.
    static QByteArray encodeForm(const FormFields& fields);

    static const char* userAgent();
};

}  // namespace zubo

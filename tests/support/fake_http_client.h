// An HttpClient that records each call and answers from a queue (or one fixed reply), for
// tests that need no real server.
#pragma once

#include <deque>
#include <vector>

#include "common/http_client.h"

namespace testing_support {

struct RecordedCall {
    QString url;
    zubo::FormFields fields;
    // Scans in send order and returns the first match, so a repeated key reads as its first value;
    // a key that was never sent gives an empty QString.
    QString field(const QString& key) const {
        for (const auto& f : fields)
            if (f.first == key) return f.second;
        return QString();
    }
};

class FakeHttpClient : public zubo::HttpClient {
public:
    // Installs this fake as the process-wide HttpClient until it is destroyed, when set(nullptr)
    // clears it; a second fake made meanwhile replaces it, and destroying either one clears the
    // slot.
    FakeHttpClient() { zubo::HttpClient::set(this); }
    ~FakeHttpClient() override { zubo::HttpClient::set(nullptr); }

    zubo::HttpResponse postForm(const QString& url, const zubo::FormFields& fields,
                                const zubo::HttpOptions&) override {
        calls.push_back({url, fields});
        return next();
    }
    zubo::HttpResponse get(const QString& url, const zubo::HttpOptions&) override {
        // A GET is recorded with no fields, so field() on its call always returns an empty string.
        calls.push_back({url, {}});
        return next();
    }

    static zubo::HttpResponse reply(long status, const QByteArray& body) {
        zubo::HttpResponse r;
        r.transportOk = true;
        r.status = status;
        r.body = body;
        return r;
    }
    static zubo::HttpResponse noReply() {
        zubo::HttpResponse r;
        r.error = QStringLiteral("Could not connect to server");
        return r;
    }

    std::vector<RecordedCall> calls;
    std::deque<zubo::HttpResponse> replies;

private:
    zubo::HttpResponse next() {
        // Once the scripted replies run out, every further call gets noReply(): an error text and
        // no transportOk, as if the server could not be reached.
        if (replies.empty()) return noReply();
        auto r = replies.front();
        replies.pop_front();
        return r;
    }
};

}  // namespace testing_support

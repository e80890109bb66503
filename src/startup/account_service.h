// The account-service client: the three blocking calls of the sign-in screen. Each call posts
// trimmed form fields over HTTPS through HttpClient and classifies the reply; the screen turns
// the classification into its message boxes.
#pragma once

#include <QJsonObject>
#include <QString>
#include <atomic>
#include <memory>

#include "common/http_client.h"

namespace zubo {

struct AccountReply {
    enum class Kind {
        NoReply,    // no connection, a time-out, a certificate failure
        NotJson,    // a body that is not JSON
        NotObject,  // JSON, but not an object
        Object,     // a JSON object, in `object`
    };
    Kind kind = Kind::NoReply;
    long status = 0;  // HTTP status when a reply arrived
    QJsonObject object;
    // What went wrong, for the log (never a request or reply body).
    QString error;

    bool isSuccess() const {
        return kind == Kind::Object &&
               object.value(QStringLiteral("status")).toString() == QStringLiteral("success");
    }
    // The reply's "message", or fallback when it has none.
    QString messageOr(const QString& fallback) const;
};

struct RegistrationForm {
    QString firm_name, email, mobile, password, gstin, referral_code, address;
};

class AccountService {
public:
    // The base address: ZUBO_SERVICE_URL from the environment, else the build setting.
    static QString baseUrl();

    // `cancelled`, when given, makes a call in flight give up once it turns true (see
    // HttpOptions::cancelled).
    explicit AccountService(QString baseUrl = AccountService::baseUrl(),
                            std::shared_ptr<const std::atomic<bool>> cancelled = {});

    // "/login.php": email, password, device_id.
    AccountReply login(const QString& email, const QString& password, const QString& deviceId);
    // "/register.php": firm_name, email, mobile, password, device_id, gstin, referral_code,
    // address.
    AccountReply registerAccount(const RegistrationForm& form, const QString& deviceId);
    // "/forgot_password.php": email.
    AccountReply forgotPassword(const QString& email);

private:
    AccountReply post(const QString& path, const FormFields& fields);
    QString base_;
    std::shared_ptr<const std::atomic<bool>> cancelled_;
};

}  // namespace zubo

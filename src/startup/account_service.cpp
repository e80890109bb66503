// The account-service client. Form values and reply bodies carry passwords and firm details, so
// nothing of them is ever logged here.
#include "startup/account_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <cmath>

#include "common/service_address.h"

namespace zubo {

namespace {

const HttpOptions kAccountCallOptions{15, 15};

QString withoutTrailingSlashes(QString url) { return without_trailing_slashes(std::move(url)); }

// Python-style truthiness of a JSON value: null, false, 0, "", [] and {} count as absent.
bool isEmptyValue(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            return true;
        case QJsonValue::Bool:
            return !value.toBool();
        case QJsonValue::Double:
            return value.toDouble() == 0.0;
        case QJsonValue::String:
            return value.toString().isEmpty();
        case QJsonValue::Array:
            return value.toArray().isEmpty();
        case QJsonValue::Object:
            return value.toObject().isEmpty();
    }
    return true;
}

// The JSON text of a value that is not a string, for a message box.
QString jsonText(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Bool:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QJsonValue::Double: {
            const double number = value.toDouble();
            if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 9.0e15)
                return QString::number(static_cast<qint64>(number));
            return QString::number(number, 'g', 17);
        }
        case QJsonValue::Array:
            return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
        case QJsonValue::Object:
            return QString::fromUtf8(
                QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
        default:
            return value.toString();
    }
}

// Sorts a reply into the kinds the screen tells apart. Qt only parses an object or an array at
// the top level, so the body is parsed as the single element of a list: a bare number, text or
// literal then counts as JSON that is not an object, as it would for any JSON reader.
AccountReply classify(const HttpResponse& response) {
    AccountReply reply;
    if (!response.transportOk) {
        reply.kind = AccountReply::Kind::NoReply;
        reply.error = response.error;
        return reply;
    }
    reply.status = response.status;
    QJsonParseError parseError;
    const QJsonDocument document =
        QJsonDocument::fromJson("[" + response.body + "\n]", &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray() ||
        document.array().size() != 1) {
        reply.kind = AccountReply::Kind::NotJson;
        reply.error = QStringLiteral("the reply (HTTP %1) is not JSON").arg(response.status);
        return reply;
    }
    const QJsonValue value = document.array().at(0);
    if (!value.isObject()) {
        reply.kind = AccountReply::Kind::NotObject;
        reply.error =
            QStringLiteral("the reply (HTTP %1) is JSON but not an object").arg(response.status);
        return reply;
    }
    reply.kind = AccountReply::Kind::Object;
    reply.object = value.toObject();
    return reply;
}

}  // namespace

QString AccountReply::messageOr(const QString& fallback) const {
    if (kind != Kind::Object) return fallback;
    const QJsonValue message = object.value(QStringLiteral("message"));
    if (isEmptyValue(message)) return fallback;
    if (message.isString()) return message.toString();
    return jsonText(message);
}

QString AccountService::baseUrl() { return service_base_url(); }

AccountService::AccountService(QString baseUrl, std::shared_ptr<const std::atomic<bool>> cancelled)
    : base_(withoutTrailingSlashes(std::move(baseUrl))), cancelled_(std::move(cancelled)) {}

AccountReply AccountService::login(const QString& email, const QString& password,
                                   const QString& deviceId) {
    return post(QStringLiteral("/login.php"), {
                                                  {QStringLiteral("email"), email.trimmed()},
                                                  {QStringLiteral("password"), password.trimmed()},
                                                  {QStringLiteral("device_id"), deviceId},
                                              });
}

AccountReply AccountService::registerAccount(const RegistrationForm& form,
                                             const QString& deviceId) {
    return post(QStringLiteral("/register.php"),
                {
                    {QStringLiteral("firm_name"), form.firm_name.trimmed()},
                    {QStringLiteral("email"), form.email.trimmed()},
                    {QStringLiteral("mobile"), form.mobile.trimmed()},
                    {QStringLiteral("password"), form.password.trimmed()},
                    {QStringLiteral("device_id"), deviceId},
                    {QStringLiteral("gstin"), form.gstin.trimmed()},
                    {QStringLiteral("referral_code"), form.referral_code.trimmed()},
                    {QStringLiteral("address"), form.address.trimmed()},
                });
}

AccountReply AccountService::forgotPassword(const QString& email) {
    return post(QStringLiteral("/forgot_password.php"),
                {{QStringLiteral("email"), email.trimmed()}});
}

AccountReply AccountService::post(const QString& path, const FormFields& fields) {
    HttpOptions options = kAccountCallOptions;
    options.cancelled = cancelled_;
    return classify(HttpClient::instance().postForm(base_ + path, fields, options));
}

}  // namespace zubo

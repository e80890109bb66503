/*
 * Picks the account service's base address, an environment value before the build setting, and
 * strips the slashes it ends with.
 */
#include "common/service_address.h"

#include "build_settings.h"

namespace zubo {

QString without_trailing_slashes(QString url) {
    while (url.endsWith(QLatin1Char('/'))) url.chop(1);
    return url;
}

QString service_base_url() {
    const QString fromEnvironment = qEnvironmentVariable("ZUBO_SERVICE_URL").trimmed();
    // A variable holding only blanks counts as unset.
    if (!fromEnvironment.isEmpty()) return without_trailing_slashes(fromEnvironment);
    return without_trailing_slashes(QString::fromUtf8(settings::kServiceUrl));
}

}  // namespace zubo

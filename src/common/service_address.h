// The account service's base address, which the sign-in calls and the announcements fetch share.
#pragma once

#include <QString>

namespace zubo {

// ZUBO_SERVICE_URL from the environment, else the build setting; no trailing slashes.
QString service_base_url();

// The address without the slashes it ends with.
QString without_trailing_slashes(QString url);

}  // namespace zubo

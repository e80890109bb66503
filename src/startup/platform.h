// The few desktop-integration calls of start-up that only Windows offers (taskbar identity,
// per-monitor DPI awareness). Elsewhere they do nothing and say so; start-up carries on with the
// defaults either way.
#pragma once

#include <QString>

namespace platform {

// Sets the taskbar application id; false with a reason when it cannot be done here.
bool set_taskbar_app_id(const QString& app_id, QString* error);

// Asks for per-monitor DPI awareness, falling back to the older system-wide forms. Return values
// are not checked; where no such call exists nothing happens.
void request_dpi_awareness();

}  // namespace platform

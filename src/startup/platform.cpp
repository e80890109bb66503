#include "startup/platform.h"

namespace platform {

bool set_taskbar_app_id(const QString& /*app_id*/, QString* error) {
    // Only the Windows shell groups windows by an explicit application id.
    if (error) *error = QStringLiteral("taskbar application ids exist only on Windows");
    return false;
}

void request_dpi_awareness() {
    // Qt's own high-DPI attributes (set at start-up) cover the other desktops.
}

}  // namespace platform

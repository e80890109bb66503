// The program's shipped files (logo and icon) and the application's own style sheet: what pages
// and the shell read of the application's set-up.
#pragma once

#include <QString>

namespace zubo {

// The folder that holds the program's shipped files: the folder of the executable.
QString resource_dir();
QString logo_path();  // LOGO_PATH
QString ico_path();   // ICO_PATH

// Sets the application's own sheet, unconverted. Nothing happens when the application has that
// sheet already: setting it again would polish every widget of the application once more.
void set_application_stylesheet(const QString& sheet);

}  // namespace zubo

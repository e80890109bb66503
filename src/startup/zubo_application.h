// The application object. Its notify() is where every exception that escapes an event handler
// or slot ends up: it goes to the last-resort handler and the event loop carries on.
#pragma once

#include <QApplication>

class ZuboApplication : public QApplication {
    Q_OBJECT
public:
    ZuboApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

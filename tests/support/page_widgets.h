// Finding a page's widgets from a test. Pages keep their widgets to themselves; each one a test
// needs carries an object name (the name of the page's own member), and the test finds it here.
// A widget that is missing or of another type fails the test where it is asked for, so a
// renamed widget reads as a clear failure instead of a crash on a null pointer.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

namespace testing_support {

// The one child of `page` of type T named `name`. Two of one name fail too: a page that replaces
// a widget (a grid's entry row) clears the old one's name before it lets it go.
template <typename T>
T* widget(const QObject* page, const QString& name) {
    if (!page) {
        ADD_FAILURE() << "no page to find '" << name.toStdString() << "' in";
        return nullptr;
    }
    const QList<T*> found = page->findChildren<T*>(name);
    if (found.isEmpty()) {
        ADD_FAILURE() << "the page has no " << T::staticMetaObject.className() << " named '"
                      << name.toStdString() << "'";
        return nullptr;
    }
    if (found.size() > 1) {
        ADD_FAILURE() << "the page has " << found.size() << " widgets named '" << name.toStdString()
                      << "'";
    }
    return found.last();
}

// A list view's rows, read through its model: the count and the text of a cell.
inline int rowCount(const QAbstractItemView* view) {
    return view && view->model() ? view->model()->rowCount() : 0;
}
inline QString cellText(const QAbstractItemView* view, int row, int column) {
    if (!view || !view->model()) return QString();
    return view->model()->index(row, column).data().toString();
}

}  // namespace testing_support

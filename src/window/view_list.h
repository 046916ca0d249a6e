#pragma once
// The main window's views, in one list: the six tabs and the docks. One loop (Take) decides,
// for every change of the session, which view draws now (the visible ones) and which draws
// when it is next shown (the others keep the change until then); a hidden view never draws.
// Adding a view is one class behind WindowView and one call of AddTab or AddDock.
#include <memory>
#include <vector>

#include <QObject>

#include "session/session.h"
#include "window/window_view.h"

class QDockWidget;
class QMainWindow;
class QTabWidget;

namespace bam {

class ViewList : public QObject {
    Q_OBJECT
public:
    // What a view that comes into view draws besides the changes it missed: the state of the
    // memories, activities and weights as they are now (a finished recall only when it missed
    // one).
    static SessionChange ComingIntoView();

    ViewList(QMainWindow* window, QTabWidget* tabs);

    // Puts `view` on a new tab after the others; the list owns it as the tab control does.
    void AddTab(WindowView* view);
    // Puts `view` in a new dock of the window, hidden, named `objectName` (the name its place
    // is kept under); returns the dock.
    QDockWidget* AddDock(WindowView* view, const char* objectName);

    // The one loop: every visible view shows `change`, every other keeps it for later.
    void Take(const SessionChange& change);

    // The view of type V (the first), or null.
    template <class V>
    V* Find() const {
        for (const Entry& entry : entries_) {
            if (auto* view = dynamic_cast<V*>(entry.view)) return view;
        }
        return nullptr;
    }

protected:
    // A view coming into view draws what it missed.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        WindowView* view;
        SessionChange missed;
    };
    void Add(WindowView* view);

    QMainWindow* window_;
    QTabWidget* tabs_;
    std::vector<Entry> entries_;
};

}  // namespace bam

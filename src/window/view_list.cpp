/*
 * Brings session changes to the views that can be seen and stores them for the rest. Take hands a
 * change to visible views and merges it into the missed record of the others; the event filter,
 * installed on the widget by Add, spends that record when Qt reports the widget shown. Both work
 * on entries_, so a view outside it gets nothing.
 */
#include "window/view_list.h"

#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QTabWidget>
#include <QWidget>

namespace bam {

bool WindowView::IsVisible() { return Widget()->isVisible(); }

SessionChange ViewList::ComingIntoView() {
    SessionChange change;
    change.memoryList = true;
    change.activities = true;
    change.weights = true;
    change.currentMemory = true;
    return change;
}

ViewList::ViewList(QMainWindow* window, QTabWidget* tabs) : QObject(window), window_(window), tabs_(tabs) {}

void ViewList::Add(WindowView* view) {
    entries_.push_back({view, SessionChange()});
    view->Widget()->installEventFilter(this);
}

void ViewList::AddTab(WindowView* view) {
    tabs_->addTab(view->Widget(), view->Caption());
    Add(view);
}

QDockWidget* ViewList::AddDock(WindowView* view, const char* objectName) {
    auto* dock = new QDockWidget(view->Caption(), window_);
    dock->setObjectName(objectName);
    dock->setWidget(view->Widget());
    Add(view);
    return dock;
}

void ViewList::Take(const SessionChange& change) {
    for (Entry& entry : entries_) {
        if (entry.view->IsVisible()) {
            entry.view->ShowChange(change);
        } else {
            entry.missed |= change;
        }
    }
}

bool ViewList::eventFilter(QObject* watched, QEvent* event) {
    // A tab selected, a dock shown or raised, the window shown: the view draws. A window
    // restored from an icon (a spontaneous show) shows what it drew before.
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        for (Entry& entry : entries_) {
            if (entry.view->Widget() != watched) continue;
            SessionChange change = entry.missed;
            change |= ComingIntoView();
            // Cleared before the view draws, so the record is already empty if drawing leads to
            // another change.
            entry.missed = SessionChange();
            entry.view->ShowChange(change);
        }
    }
    // The event goes on to the widget as usual; the filter only watches.
    return QObject::eventFilter(watched, event);
}

}  // namespace bam

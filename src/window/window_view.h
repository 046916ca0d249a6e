#pragma once
// One view of the main window, on a tab or in a dock: what it is called, and how it shows a
// change of the session. The window keeps every view in one list (view_list.h), which hands a
// change to the views that are visible and keeps it for the others until they are shown:
// a hidden view never draws.
#include <QString>

class QWidget;

namespace bam {

struct SessionChange;

class WindowView {
public:
    virtual ~WindowView() = default;

    // The caption of its tab or dock.
    virtual QString Caption() const = 0;
    // Draws what `change` concerns of the session as it is now. Called only while the view is
    // visible; when it comes into view it is called with the changes it missed together with
    // everything a new look needs (ViewList::kComingIntoView).
    virtual void ShowChange(const SessionChange& change) = 0;
    // The widget shown on the tab or in the dock.
    virtual QWidget* Widget() = 0;

    // Whether it can be seen now (its tab selected or its dock shown, in a shown window).
    bool IsVisible();
};

}  // namespace bam

#pragma once
// A main window under test: a folder to start from, a scripted dialog port, the memory set
// and the window, started on a free loopback port so that tests never share one.
#include <memory>
#include <string>
#include <vector>

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "memoryset/main_module.h"
#include "session/session.h"
#include "support/scripted_dialogs.h"
#include "window/main_window.h"
#include "window/settings_dialog.h"

namespace bam::testing {

// A port number that was free a moment ago, as text.
std::string FreePortText();

// A CSV memory with `rows` row labels r1.. and `cols` column labels c1.., every weight
// `weight`.
std::string CsvMemory(int rows, int cols, double weight = 0.5);

class WindowTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Writes `content` to `name` inside the start-up folder (created on first use).
    void WriteStartupFile(const std::string& name, const std::string& content);
    // Writes a file outside the start-up folder and returns its full path.
    std::string WriteOtherFile(const std::string& name, const std::string& content);

    // Builds the session and the window, runs the window's start and shows the window. The
    // settings kept by an earlier test are forgotten first.
    void Start(std::string portText = FreePortText());
    // Ends the window and its session as the program's end does, and starts a new one on the
    // same folder with the settings the first one kept: the next run of the program.
    void Restart();

    // A control of the settings dialog (never of the window's tabs).
    template <class Control>
    Control* SettingsControl(const char* name) const {
        return window->GetSettingsDialog()->findChild<Control*>(name);
    }

    std::string StartupFolder() const;
    QString Status() const { return window->StatusText(); }
    // The text of a cell of the memory list, in grid coordinates.
    QString ListCell(int row, int col) const;
    // The background colour of a list cell as #rrggbb, or "" when it was never coloured.
    std::string ListCellColor(int row, int col) const;

    void Trigger(const char* actionName);
    // Opens `path` through the open-file command (the chooser answers with it).
    void OpenFile(const std::string& path);
    void ClickListCell(int row, int col);
    void ClickListHeading(int col);
    void SelectTab(int index);

    std::string portText_;
    QTemporaryDir dir_;
    ScriptedDialogs dialogs;
    std::unique_ptr<Session> session;
    MainModule* module = nullptr;  // the session's memory set
    std::unique_ptr<BidirectionalAssociativeMemory> window;
};

}  // namespace bam::testing

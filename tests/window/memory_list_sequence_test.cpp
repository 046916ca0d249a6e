// The memory list and the close command under any order of clicks, heading clicks, presses
// released elsewhere, loads and closes: the list shows exactly the loaded memories, and the
// memory that Close unloads is always the one whose row it removes.
#include <cstdint>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QHeaderView>
#include <QTableView>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

#include "memoryset/main_module.h"
#include "window/memory_list_model.h"
#include "window_fixture.h"

namespace bam::testing {
namespace {

// What the user sees and does, kept apart from the window: the listed memories by name and
// label count, the row the last click or command made the grid's current row, and the row
// that carries the selection.
struct ListedMemory {
    std::string name;
    int labels;
};

struct ListOracle {
    std::vector<ListedMemory> listed;
    int currentRow = 0;   // the grid's current row, as clicks and the commands set it
    int selectedRow = 0;  // the light blue row, whose memory is in use

    int Count() const { return static_cast<int>(listed.size()); }

    void Click(int row) {
        currentRow = row;
        if (row >= 1 && row <= Count()) selectedRow = row;
    }
    void Load(const std::string& name, int labels) {
        listed.push_back({name, labels});
        Click(Count());
    }
    void Close() {
        if (Count() <= 0 || currentRow < 1 || currentRow > Count()) return;
        listed.erase(listed.begin() + (selectedRow - 1));
        Click(1);
    }
    int LabelTotal() const {
        int total = 0;
        for (const ListedMemory& m : listed) total += m.labels;
        return total;
    }
};

class MemoryListSequenceTest : public WindowTest {
protected:
    void SetUp() override { Start(); }

    // Loads a new file of `rows` × `cols` through the open-file command.
    void Load(ListOracle& oracle, int rows, int cols) {
        std::string name = "m";
        name += std::to_string(++files_);
        name += ".csv";
        OpenFile(WriteOtherFile(name, CsvMemory(rows, cols)));
        oracle.Load(name, rows + cols);
    }

    // Presses the mouse on one list cell and lets it go over another: no click reaches the
    // list's click handling.
    void PressAndReleaseElsewhere(int fromRow, int toRow, int col) {
        QTableView* grid = window->ListGrid();
        const QRect from = grid->visualRect(grid->model()->index(fromRow, col));
        const QRect to = grid->visualRect(grid->model()->index(toRow, col));
        ASSERT_TRUE(from.isValid() && to.isValid());
        // Past the double-click time, so that the press is never taken as the second click of
        // the click before it.
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, from.center(),
                          QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        QTest::mouseMove(grid->viewport(), to.center());
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, to.center());
    }

    std::vector<int16_t> ListedSlots() const {
        return {module->LoadedMemoryList().begin(), module->LoadedMemoryList().begin() + module->LoadedMemoryCount()};
    }

    std::set<int16_t> PlacesOf(const char* label) const {
        std::set<int16_t> found;
        for (const LabelOccurrence& place : module->Registry().Occurrences(label)) found.insert(place.slot);
        return found;
    }

    // The window agrees with the oracle: the rows list the oracle's memories in order and
    // nothing else, exactly the listed slots are loaded and registered, the memory in use is
    // the one of the light blue row, and no message was shown.
    ::testing::AssertionResult Agrees(const ListOracle& oracle) const {
        std::ostringstream why;
        if (module->LoadedMemoryCount() != oracle.Count()) {
            why << "LoadedMemoryCount " << module->LoadedMemoryCount() << ", expected " << oracle.Count();
        }
        for (int row = 1; row <= MemoryListModel::kRowCount - 1 && why.str().empty(); ++row) {
            const std::string shown = ListCell(row, MemoryListModel::kNameColumn).toStdString();
            const std::string expected = row <= oracle.Count() ? oracle.listed[row - 1].name : "";
            if (shown != expected) why << "row " << row << " shows '" << shown << "', expected '" << expected << "'";
        }
        const std::vector<int16_t> listed = ListedSlots();
        const std::set<int16_t> listedSet(listed.begin(), listed.end());
        std::set<int16_t> loaded;
        for (int16_t slot = 0; slot < kSlotCount; ++slot) {
            if (module->Memory(slot).IsMatrixLoaded()) loaded.insert(slot);
        }
        if (why.str().empty() && (loaded != listedSet || listedSet.size() != listed.size())) {
            why << loaded.size() << " memories loaded, " << listed.size() << " listed in " << listedSet.size()
                << " slots";
        }
        if (why.str().empty() && (PlacesOf("r1") != listedSet || PlacesOf("c1") != listedSet)) {
            why << "the registry holds labels of other slots than the listed ones";
        }
        if (why.str().empty() && module->LoadedLabelCount() != oracle.LabelTotal()) {
            why << "LoadedLabelCount " << module->LoadedLabelCount() << ", expected " << oracle.LabelTotal();
        }
        if (why.str().empty() && oracle.Count() > 0) {
            if (window->SelectedListRow() != oracle.selectedRow) {
                why << "selected row " << window->SelectedListRow() << ", expected " << oracle.selectedRow;
            } else if (module->CurrentMemory() != listed[static_cast<size_t>(oracle.selectedRow - 1)]) {
                why << "CurrentMemory " << module->CurrentMemory() << " is not the memory of row "
                    << oracle.selectedRow;
            } else if (ListCellColor(oracle.selectedRow, 1) != "#eeeeff") {
                why << "row " << oracle.selectedRow << " is not light blue";
            }
        }
        if (why.str().empty() && !dialogs.texts().empty()) why << "a message was shown: " << dialogs.texts()[0];
        if (why.str().empty()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << why.str();
    }

    int files_ = 0;
};

TEST_F(MemoryListSequenceTest, AHeadingClickBeforeCloseStillClosesTheSelectedMemory) {
    ListOracle oracle;
    Load(oracle, 1, 1);
    Load(oracle, 2, 1);
    Load(oracle, 3, 1);
    for (int col = 0; col < MemoryListModel::kColumnCount; ++col) {
        SCOPED_TRACE(col);
        ClickListCell(2, 1);
        oracle.Click(2);
        ClickListHeading(col);
        EXPECT_EQ(window->ListGridRow(), 2);  // the heading moved nothing
        EXPECT_EQ(window->ListGrid()->currentIndex().row(), 2);
        Trigger("MenuCloseMatrix");
        oracle.Close();
        EXPECT_TRUE(Agrees(oracle));
        Load(oracle, 2, 2);
    }
}

TEST_F(MemoryListSequenceTest, APressReleasedOnAnotherRowSelectsNothingAndCloseKeepsToTheSelection) {
    ListOracle oracle;
    Load(oracle, 1, 1);
    Load(oracle, 2, 1);
    Load(oracle, 3, 1);
    ClickListCell(1, 2);
    oracle.Click(1);
    PressAndReleaseElsewhere(3, 2, 2);
    EXPECT_EQ(module->CurrentMemory(), 0);
    EXPECT_EQ(window->ListGridRow(), 1);
    Trigger("MenuCloseMatrix");
    oracle.Close();
    EXPECT_TRUE(Agrees(oracle));
    EXPECT_EQ(ListCell(1, 1), "m2.csv");
}

// Random sequences from fixed seeds: every run plays the same steps, and a failure names
// the seed and the steps that led to it.
TEST_F(MemoryListSequenceTest, AnyOrderOfClicksLoadsAndClosesKeepsTheListTrue) {
    constexpr int kSteps = 300;
    constexpr int kMaxListed = 12;
    for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
        while (module->LoadedMemoryCount() > 0) {  // start every seed from an empty list
            window->SetListGridRow(1);
            window->AssociativeMemoryListFlexGrid_Click();
            Trigger("MenuCloseMatrix");
        }
        dialogs.clear();
        ListOracle oracle;
        std::mt19937 draw(seed);
        auto below = [&draw](int n) { return static_cast<int>(draw() % static_cast<uint32_t>(n)); };
        std::ostringstream steps;
        for (int step = 0; step < kSteps; ++step) {
            // Rows a little past the listed ones, and now and then anywhere in the list.
            const int reach = below(8) == 0 ? MemoryListModel::kRowCount - 1 : oracle.Count() + 2;
            const int row = 1 + below(reach);
            const int col = below(MemoryListModel::kColumnCount);
            switch (below(10)) {
                case 0:
                case 1:
                case 2:
                    ClickListCell(row, col);
                    oracle.Click(row);
                    steps << " click(" << row << "," << col << ")";
                    break;
                case 3:
                case 4:
                    ClickListHeading(col);
                    steps << " heading(" << col << ")";
                    break;
                case 5: {
                    const int other = 1 + below(oracle.Count() + 2);
                    if (other == row) break;
                    PressAndReleaseElsewhere(row, other, col);
                    steps << " press(" << row << ")release(" << other << ")";
                    break;
                }
                case 6:
                case 7:
                    if (oracle.Count() >= kMaxListed) break;
                    Load(oracle, 1 + below(3), 1 + below(4));
                    steps << " load(" << oracle.listed.back().name << ")";
                    break;
                default:
                    if (below(2) == 0) {
                        Trigger("MenuCloseMatrix");
                    } else {
                        window->ToolBar_ButtonClick(3);
                    }
                    oracle.Close();
                    steps << " close";
                    break;
            }
            ASSERT_TRUE(Agrees(oracle)) << "seed " << seed << ", step " << step << ":" << steps.str();
        }
    }
}

}  // namespace
}  // namespace bam::testing

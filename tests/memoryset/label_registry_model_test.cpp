// The registry against a model kept exactly as the occurrence texts are defined: one text
// per name ("0:3:-1;2:-1:5;"), entries appended, removed by comparing numbers, and the
// doubled names as an ordered list. A long pseudo-random run of every operation, with
// repeated places, places of unusual shape and names coming and going, must give the same
// results, messages, texts and DoubledLabels order at every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/random.h"
#include "memoryset/label_registry.h"
#include "support/scripted_dialogs.h"

namespace bam::testing {
namespace {

// A name without places has no key in texts; an empty text is never kept. Add and Remove leave the
// doubled list alone, so the caller must follow them with SetDoubled where the registry's
// operation updates its list too.
struct TextModel {
    std::map<std::string, std::string> texts;
    std::vector<std::string> doubled;
    int messages = 0;

    static std::string Entry(const LabelOccurrence& p) {
        return std::to_string(p.slot) + ":" + std::to_string(p.row) + ":" + std::to_string(p.col) + ";";
    }
    // Each entry keeps its semicolon. "0:3:-1;2:-1:5;" is cut after position 6, and the next
    // search starts at 7. Every entry must end in a semicolon, or the search would find no end.
    static std::vector<std::string> Entries(const std::string& text) {
        std::vector<std::string> entries;
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = text.find(';', start);
            entries.push_back(text.substr(start, end + 1 - start));
            start = end + 1;
        }
        return entries;
    }
    // The result tells whether the name had a place before this one. A repeated place is appended
    // again, not merged.
    bool Add(const std::string& label, const LabelOccurrence& p) {
        const auto it = texts.find(label);
        if (it == texts.end()) {
            texts[label] = Entry(p);
            return false;
        }
        it->second += Entry(p);
        return true;
    }
    // The result tells whether the name still has places, not whether one was removed: a place
    // that is not found counts a message and still gives true. All equal entries go together, so
    // removing 1:0:-1 from "1:0:-1;1:0:-1;" erases the name and gives false.
    bool Remove(const std::string& label, const LabelOccurrence& p) {
        const auto it = texts.find(label);
        if (it == texts.end()) {
            ++messages;
            return false;
        }
        std::string kept;
        bool dropped = false;
        for (const std::string& e : Entries(it->second)) {
            if (e == Entry(p)) {
                dropped = true;
            } else {
                kept += e;
            }
        }
        if (!dropped) {
            ++messages;
            return true;
        }
        if (kept.empty()) {
            texts.erase(it);
            return false;
        }
        it->second = kept;
        return true;
    }
    // A name already listed keeps its position; one that left and comes back goes to the end.
    void SetDoubled(const std::string& label, bool member) {
        const auto it = std::find(doubled.begin(), doubled.end(), label);
        if (member && it == doubled.end()) doubled.push_back(label);
        if (!member && it != doubled.end()) doubled.erase(it);
    }
    size_t Count(const std::string& label) const {
        const auto it = texts.find(label);
        return it == texts.end() ? 0 : Entries(it->second).size();
    }
};

TEST(LabelRegistryModelTest, LongRandomRunMatchesTheTextModel) {
    LabelRegistry registry;
    TextModel model;
    ScriptedDialogs dialogs;
    RandomGenerator random(2024);
    // The result serves as an index, so the draw must lie from 0 up to but not including 1.
    auto pick = [&random](int n) { return static_cast<int>(random.NextFloat() * static_cast<float>(n)); };

    std::vector<std::string> names;
    for (int k = 0; k < 250; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "n%d", k);
        names.emplace_back(name);
    }
    names.push_back("N0");  // differs from "n0" only in case
    names.push_back("");    // the empty name is a name like any other

    for (int step = 0; step < 20000; ++step) {
        const std::string& label = names[static_cast<size_t>(pick(static_cast<int>(names.size())))];
        // Slot 300 does not fit in one byte; cut down to 8 bits it would turn into 44.
        const int16_t slot = pick(20) == 0 ? int16_t{300} : static_cast<int16_t>(pick(4));
        const int16_t index = static_cast<int16_t>(pick(4));
        LabelOccurrence place = pick(2) ? LabelOccurrence{slot, index, -1} : LabelOccurrence{slot, -1, index};
        if (pick(30) == 0) place = {slot, index, index};  // neither a row nor a column place
        const int operation = pick(4);
        // Odd operations are the removals. The count test comes first because texts[label] would
        // insert an empty text for an unknown name, and there would be no entry to pick from.
        if (operation % 2 == 1 && pick(2) == 0 && model.texts.count(label)) {
            // Removals mostly name a place the label has, so that names come and go.
            const auto entries = TextModel::Entries(model.texts[label]);
            int s = 0, r = 0, c = 0;
            std::sscanf(entries[static_cast<size_t>(pick(static_cast<int>(entries.size())))].c_str(), "%d:%d:%d;", &s,
                        &r, &c);
            place = {static_cast<int16_t>(s), static_cast<int16_t>(r), static_cast<int16_t>(c)};
        }
        SCOPED_TRACE("step " + std::to_string(step));

        switch (operation) {
            case 0: {
                const bool before = model.Add(label, place);
                // A name that already had a place now has at least two, which makes it doubled.
                model.SetDoubled(label, before);
                registry.RegisterOccurrence(label, place.slot, place.row, place.col);
                break;
            }
            case 1: {
                const bool still = model.Remove(label, place);
                // The count is needed as well: after a removal that matched nothing, a name with
                // one place still gives true but is not doubled.
                model.SetDoubled(label, still && model.Count(label) >= 2);
                registry.UnregisterOccurrence(dialogs, label, place.slot, place.row, place.col);
                break;
            }
            // This operation and the next change places without touching the doubled list, so a
            // name can have two places and not be listed, or be listed with none left.
            case 2:
                ASSERT_EQ(registry.AddLabelOccurrence(label, place.slot, place.row, place.col),
                          model.Add(label, place));
                break;
            default:
                ASSERT_EQ(registry.RemoveLabelOccurrence(dialogs, label, place.slot, place.row, place.col),
                          model.Remove(label, place));
                break;
        }
        ASSERT_EQ(static_cast<int>(dialogs.log.size()), model.messages);
        // Going through all 252 names is much work for one step, so the full comparison is made on
        // every 97th step and on the last.
        if (step % 97 == 0 || step == 19999) {
            for (const std::string& name : names) {
                const auto it = model.texts.find(name);
                ASSERT_EQ(registry.OccurrenceText(name), it == model.texts.end() ? "" : it->second) << name;
                ASSERT_EQ(registry.Contains(name), it != model.texts.end()) << name;
                ASSERT_EQ(registry.IsDoubled(name),
                          std::find(model.doubled.begin(), model.doubled.end(), name) != model.doubled.end());
            }
            ASSERT_EQ(registry.DoubledLabels(), model.doubled);
            ASSERT_EQ(registry.LabelCount(), model.texts.size());
        }
    }
    // Guards against a run that proves little because no removal failed or no name was doubled at
    // the end.
    EXPECT_GT(model.messages, 0);
    EXPECT_GT(model.doubled.size(), 0u);
}

}  // namespace
}  // namespace bam::testing

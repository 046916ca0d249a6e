// Session: the program's session from Python. Every call is one of the session's own commands,
// run with the GIL released; the dialog port answers the choosers with the call's paths.
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#ifdef BAM_PYTHON_GRAPHVIZ
#include "concept_graph_svg.h"
#endif
#include "core/numbers.h"
#include "core/random.h"
#include "files/messages.h"
#include "py_memory.h"
#include "py_results.h"
#include "py_session.h"
#include "session/messages.h"
#include "session/query.h"

namespace py = pybind11;

namespace bam::python {

namespace {

// Binds the session's commands to Python and turns their outcomes into return values, exceptions
// or warnings. A binding converts its Python arguments first, passes a lambda to PySession::Run,
// and builds Python objects only after Run has returned, because the lambda runs without the GIL.
// Commands that can complain also pass a CallReport, which FinishCommand then reads. Loads share
// Load, which finds the new slot and wraps it as a Memory. Two tables indexed by slot tie this
// together: closings counts the closes, and weightViews tells whether old weights are still in
// use.
constexpr char kNoSuchSlot[] = "このスロットには連想メモリがありません: ";
constexpr char kOtherSession[] = "この連想メモリは別のセッションのものです。";
constexpr char kViewedSlot[] =
    "前に閉じた連想メモリの重みを NumPy 配列がまだ参照しているため、このスロットに読み込めません"
    "（その配列を消してから読み込んでください）: スロット ";
constexpr char kBadDirection[] =
    "推論の向きは rows_to_columns, bidirectional, columns_to_rows, hopfield のどれかです: ";
// The messages that end in a colon get the refused value appended where they are thrown.
constexpr char kBadPass[] = "推論は bidirectional か hopfield です: ";
constexpr char kBadForm[] = "フォルダの形は square か rectangular です: ";
constexpr char kBadEncoding[] = "文字コードは utf-8 か shift_jis です: ";
constexpr char kBadWeights[] = "重みは 2 次元の配列です。";
constexpr char kBadSteps[] = "最大ステップ数は 0 以上です。";
constexpr char kBadQueryLabel[] = "ラベルに「=」や改行を含む要求は送れません: ";
constexpr char kCommandFailed[] = "コマンドを実行できませんでした。";

// Puts one message on each line, so "a" and "b" give "a\nb". With no text at all it falls back to
// a general message, so an exception never has an empty one.
std::string Joined(const std::vector<std::string>& messages) {
    std::string text;
    for (const std::string& m : messages) text += (text.empty() ? "" : "\n") + m;
    return text.empty() ? kCommandFailed : text;
}

// The error number comes in as an argument, so the caller reads errno before the Python calls here
// can change it.
[[noreturn]] void RaiseOSError(int error, const std::string& message, const std::string& path) {
    // Uses the file system's own decoding, so a name whose bytes are not valid text still becomes
    // a str that Python can turn back into the same bytes.
    const py::object filename = py::reinterpret_steal<py::object>(
        PyUnicode_DecodeFSDefaultAndSize(path.data(), static_cast<py::ssize_t>(path.size())));
    // From an error number, a message and a file name Python picks the fitting subclass, such as
    // FileNotFoundError for ENOENT, and fills in the filename attribute.
    PyErr_SetObject(PyExc_OSError, py::make_tuple(error, message, filename).ptr());
    throw py::error_already_set();
}

// A path argument (str, bytes or os.PathLike) as the bytes of the file name.
std::string PathBytes(const py::object& path) {
    // os.fsencode leaves bytes as they are, encodes a str as the system expects, and raises
    // TypeError for an object that is not a path.
    const py::object name = py::module_::import("os").attr("fsencode")(path);
    return name.cast<std::string>();
}

// The comparison is exact, so "UTF-8" in capitals is refused with ValueError.
TextEncoding EncodingOf(const std::string& name) {
    if (name == "utf-8" || name == "utf8") return TextEncoding::Utf8;
    if (name == "shift_jis" || name == "cp932") return TextEncoding::Cp932;
    throw py::value_error(kBadEncoding + name);
}

py::object MemoryOf(const py::object& self, PySession& s, int slot) {
    // Stores the slot's present close count in the handle. If the count is 0 now and close() makes
    // it 1, this handle can be told from one for a later memory in the same slot.
    return py::cast(PyMemory{self, &s, slot, s.closings[static_cast<size_t>(slot)]});
}

// The lowest free slot, where the next load goes, when old weights there are still viewed.
int ViewedFreeSlot(PySession& s) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (s.session.Memories().Memory(slot).IsMatrixLoaded()) continue;
        return s.weightViews[static_cast<size_t>(slot)] > 0 ? slot : -1;
    }
    return -1;
}

// Runs a load (a session command that lists a new memory when it succeeds) and returns the
// new Memory; raises as Failure::Load says when nothing was loaded.
template <class LoadWork>
py::object Load(const py::object& self, LoadWork&& load, CallAnswers answers, Failure failure) {
    PySession& s = self.cast<PySession&>();
    // Copied because answers is moved into Run, while FinishCommand needs the path afterwards.
    const std::string path = answers.path;
    CallReport report;
    int viewed = -1;
    const int slot = s.Run(
        [&](Session& session) {
            // Looked up in the same Run as the load and just before it, so the slot tested is the
            // one about to be filled.
            viewed = ViewedFreeSlot(s);
            if (viewed >= 0) return -1;
            const int before = session.LoadedMemoryCount();
            load(session);
            // List rows count from 1 and the new memory is the last one: with 2 memories before
            // and 3 after, row 3 gives its slot.
            return session.LoadedMemoryCount() > before ? session.SlotOfListRow(session.LoadedMemoryCount()) : -1;
        },
        report, std::move(answers));
    // Comes before FinishCommand, which would see only the slot of -1 and raise a message that
    // does not name the viewed array.
    if (viewed >= 0) throw py::value_error(kViewedSlot + std::to_string(viewed));
    // Messages from a load that succeeded become warnings here. If the caller's filters turn
    // warnings into errors this raises, although the memory stays loaded.
    FinishCommand(report, slot >= 0, failure, path);
    return MemoryOf(self, s, slot);
}

// The slot a close() or save() names: a slot number or one of this session's Memory objects.
int SlotArgument(PySession& s, const py::object& which) {
    if (py::isinstance<PyMemory>(which)) {
        const PyMemory& memory = which.cast<const PyMemory&>();
        // Without this test the other session's slot number would be applied to this one and could
        // hit an unrelated memory.
        if (memory.session != &s) throw py::value_error(kOtherSession);
        // Asks through Run, as other reads of the session do. A handle whose memory was closed
        // must not reach whatever its slot holds now.
        const bool open = s.Run([&](Session&) { return memory.IsOpen(); });
        if (!open) throw py::value_error("この連想メモリは閉じられています。");
        return memory.slot;
    }
    return which.cast<int>();
}

InferenceDirection DirectionOf(const std::string& name) {
    if (name == "rows_to_columns") return InferenceDirection::RowToCol;
    if (name == "bidirectional") return InferenceDirection::Bidirection;
    if (name == "columns_to_rows") return InferenceDirection::ColToRow;
    if (name == "hopfield") return InferenceDirection::Hopfield;
    throw py::value_error(kBadDirection + name);
}

// label -> value pairs of a mapping, or of an iterable of (label, value) pairs, in order.
std::vector<std::pair<std::string, double>> PairsOf(const py::object& values) {
    std::vector<std::pair<std::string, double>> pairs;
    // Exact dicts only: a subclass may define its own items(), which the fast walk would pass
    // over.
    if (PyDict_CheckExact(values.ptr())) {
        // A plain dict of str keys and float or int values, the common case, is read in
        // place (its own order is that of items()); anything else goes the general way below,
        // where a conversion may run Python code that must not see a dict being walked.
        pairs.reserve(static_cast<size_t>(PyDict_Size(values.ptr())));
        PyObject* key = nullptr;
        PyObject* value = nullptr;
        Py_ssize_t position = 0;
        bool plain = true;
        // The key and value are borrowed references, and the dict must not change during the walk.
        // The exact type tests below keep Python code from running inside the loop.
        while (plain && PyDict_Next(values.ptr(), &position, &key, &value)) {
            Py_ssize_t size = 0;
            // Null for a key that is not an exact str and for one that has no UTF-8 form, such as
            // a lone surrogate. The buffer belongs to the key, so the label is copied below.
            const char* label = PyUnicode_CheckExact(key) ? PyUnicode_AsUTF8AndSize(key, &size) : nullptr;
            double number = 0.0;
            // Float subclasses such as numpy.float64 qualify too, because the number is read
            // straight from the object without calling a method.
            if (PyFloat_Check(value)) {
                number = PyFloat_AS_DOUBLE(value);
            } else if (PyLong_CheckExact(value)) {
                number = PyLong_AsDouble(value);
                // -1.0 is a real value as well as the error mark. The int -1 therefore stays
                // plain, while 10**400 overflows, sets an error and leaves the fast way. True and
                // False are not exact ints and leave it as well.
                plain = !(number == -1.0 && PyErr_Occurred());
            } else {
                plain = false;
            }
            plain = plain && label != nullptr;
            if (plain) pairs.emplace_back(std::string(label, static_cast<size_t>(size)), number);
        }
        if (plain) return pairs;
        // Drops the error of a failed conversion and the pairs read so far. If the third of three
        // values does not fit, the first two would otherwise appear twice.
        PyErr_Clear();
        pairs.clear();
    }
    const py::object items = py::hasattr(values, "items") ? values.attr("items")() : values;
    for (const py::handle item : items) {
        // The cast converts as tuple() does, so a two-item list such as ["a", 1] is accepted too.
        const py::tuple pair = py::reinterpret_borrow<py::object>(item).cast<py::tuple>();
        if (pair.size() != 2) throw py::value_error("(ラベル, 値) の組を渡してください。");
        pairs.emplace_back(pair[0].cast<std::string>(), pair[1].cast<double>());
    }
    return pairs;
}

// An option of InferenceOptions as a read-write bool property.
template <bool InferenceOptions::*Field>
void OptionProperty(py::class_<PySession>& c, const char* name, const char* doc) {
    c.def_property(
        name, [](PySession& s) { return s.Run([](Session& session) { return session.Options().*Field; }); },
        [](PySession& s, bool on) {
            s.Run([on](Session& session) {
                // The whole set is read, changed in one field and written back within one Run, so
                // the other options keep their values.
                InferenceOptions options = session.Options();
                options.*Field = on;
                session.SetOptions(options);
            });
        },
        doc);
}

}  // namespace

// Needs the GIL, since it raises Python errors. The order matters: a held interrupt wins over a
// failure, and messages become warnings only when the command succeeded. The path is used for
// OSError alone, so Failure::Value calls can leave it empty.
void FinishCommand(CallReport& report, bool ok, Failure failure, const std::string& path) {
    if (report.interrupt) {
        std::unique_ptr<py::error_already_set> interrupt = std::move(report.interrupt);
        // Puts the held exception back as Python's current error, from which the new
        // error_already_set picks it up, so the caller gets the original exception.
        interrupt->restore();
        throw py::error_already_set();
    }
    if (!ok) {
        const std::string message = Joined(report.messages);
        // Separates a file that cannot be read from one whose contents were refused. A missing
        // path fails access() with ENOENT and gives FileNotFoundError; a readable one goes on to
        // ValueError. The message is joined earlier so that nothing comes between access() and
        // errno.
        if (failure == Failure::Load && access(path.c_str(), R_OK) != 0) RaiseOSError(errno, message, path);
        // The save's own failure (the port turned its CR LF into LF); any other is a refusal.
        const std::string_view saveFailed = files_messages::kSaveFailedPrefix;
        // Compares only the prefix's first line, the part that the changed line ends cannot
        // affect: "A\r\nB" is tested as "A". A prefix without CR LF is compared whole, since
        // substr accepts npos as a length.
        if (failure == Failure::Save && message.starts_with(saveFailed.substr(0, saveFailed.find("\r\n")))) {
            // The errno of the folder when it cannot be written to, else the message alone.
            const size_t cut = path.find_last_of('/');
            // Keeps the slash, so "out/a.csv" gives "out/" and "/a.csv" gives "/" rather than an
            // empty name. A bare "a.csv" means the current folder.
            const std::string folder = cut == std::string::npos ? "." : path.substr(0, cut + 1);
            if (access(folder.c_str(), W_OK) != 0) RaiseOSError(errno, message, path);
            PyErr_SetString(PyExc_OSError, message.c_str());
            throw py::error_already_set();
        }
        throw py::value_error(message);
    }
    for (const std::string& message : report.messages) {
        // Nonzero means a warning filter turned the warning into an exception. The command's
        // effect remains, and later messages are not issued.
        if (PyErr_WarnEx(PyExc_UserWarning, message.c_str(), 1) != 0) throw py::error_already_set();
    }
}

// The class object is kept in a variable because OptionProperty adds to it by reference and the
// graph methods are added conditionally at the end.
void BindSession(py::module_& m) {
    py::class_<PySession> c(m, "Session", R"(The program's whole state: the loaded memories, the options and the inputs.

Every method is one of the program's own commands, with the program's defaults. Long
commands (loads, recall, query, learning, saves) run without holding the GIL, and Ctrl-C
cancels a load or a recall as the window's キャンセル does (KeyboardInterrupt; what was
loaded before stays loaded).)");
    c.def(py::init([](std::optional<uint64_t> seed) {
              // The random term and the noise draw from the program's one generator.
              if (seed) {
                  SharedRandom().Seed(*seed);
              } else {
                  SeedSharedRandomFromClock();
              }
              return std::make_unique<PySession>();
          }),
          py::arg("random_seed") = py::none(),
          R"(A new session with no memory loaded.

random_seed: seeds the program's one random generator (shared by every Session of the
process) so that the random term and the noise repeat; None seeds it from the clock.)");

    OptionProperty<&InferenceOptions::UseSigmoid>(
        c, "sigmoid", "シグモイド関数を使う: squash each sum with the sigmoid; False cuts it off at ±1. Default True.");
    OptionProperty<&InferenceOptions::UseForceStabilityFilter>(
        c, "stability_filter",
        "強制安定フィルタを使う: the force stability filter on the working inputs. Default True.");
    OptionProperty<&InferenceOptions::UseRandomTerm>(
        c, "random_term", "ランダム項を使う: add the decaying random term to every sum. Default True.");
    OptionProperty<&InferenceOptions::DoubledLabelIdentify>(
        c, "link_labels",
        "同じラベル名を同一視する: same-named labels share the mean of their activities. Default True.");
    OptionProperty<&InferenceOptions::HoldInitialInputValue>(
        c, "hold_inputs", "初期活性値を維持する: non-zero initial inputs stay the activities. Default False.");
    // The trailing underscore is needed because pass is a Python keyword.
    c.def_property(
        "pass_",
        [](PySession& s) {
            const RecallPass pass = s.Run([](Session& session) { return session.Recall().pass; });
            return pass == RecallPass::Hopfield ? "hopfield" : "bidirectional";
        },
        [](PySession& s, const std::string& name) {
            // Checked before Run, so a wrong name leaves the setting as it was; the comparison
            // below can then treat every name but hopfield as bidirectional.
            if (name != "bidirectional" && name != "hopfield") throw py::value_error(kBadPass + name);
            s.Run([&](Session& session) {
                // Epsilon and maxSteps live in the same settings object, so it is read first and
                // written back whole.
                RecallSettings settings = session.Recall();
                settings.pass = name == "hopfield" ? RecallPass::Hopfield : RecallPass::Bidirectional;
                session.SetRecall(settings);
            });
        },
        "The pass recall() and query() repeat: 'bidirectional' (default) or 'hopfield'.");
    c.def_property(
        "epsilon", [](PySession& s) { return s.Run([](Session& session) { return session.Recall().epsilon; }); },
        [](PySession& s, double epsilon) {
            s.Run([&](Session& session) {
                RecallSettings settings = session.Recall();
                settings.epsilon = epsilon;
                session.SetRecall(settings);
            });
        },
        "The largest change of an activity that recall() still counts as none. Default 1e-6.");
    c.def_property(
        "max_steps", [](PySession& s) { return s.Run([](Session& session) { return session.Recall().maxSteps; }); },
        [](PySession& s, int steps) {
            // Refuses a negative count before the session is touched; 0 is accepted.
            if (steps < 0) throw py::value_error(kBadSteps);
            s.Run([&](Session& session) {
                RecallSettings settings = session.Recall();
                settings.maxSteps = steps;
                session.SetRecall(settings);
            });
        },
        "The most passes recall() runs. Default 100.");
    c.def_property_readonly(
        "status", [](PySession& s) { return s.Run([](Session& session) { return session.StatusText(); }); },
        "The status line's text after the last command.");
    c.def_property_readonly(
        "energy", [](PySession& s) { return s.Run([](Session& session) { return session.TotalEnergy(); }); },
        "The total energy of the loaded memories' current state.");

    // --- loading -------------------------------------------------------------------------------
    c.def(
        "open_csv",
        [](const py::object& self, const py::object& path) {
            CallAnswers answers{.path = PathBytes(path)};
            // OpenFile has no path parameter; it asks for one through the dialog port, which
            // replies from answers.
            return Load(
                self, [](Session& session) { session.OpenFile(); }, std::move(answers), Failure::Load);
        },
        py::arg("path"),
        R"(Loads a CSV memory file into the lowest free slot and returns its Memory.

OSError when the file cannot be read, ValueError (with the program's message) when its
contents are refused.)");
    c.def(
        "open_word_folder",
        [](const py::object& self, const py::object& path, const std::string& form, bool diagonal) {
            // Must precede the next line, where a misspelled form would otherwise count as
            // rectangular.
            if (form != "square" && form != "rectangular") throw py::value_error(kBadForm + form);
            CallAnswers answers{.path = PathBytes(path), .squareFolder = form == "square", .diagonalOne = diagonal};
            return Load(
                self, [](Session& session) { session.OpenDirectory(); }, std::move(answers), Failure::Load);
        },
        py::arg("path"), py::arg("form") = "square", py::arg("diagonal") = false,
        R"(Builds a memory from a folder of word files (*.txt) and returns its Memory.

form: 'square' (every word a row and a column) or 'rectangular' (head words as rows).
diagonal: with the square form, the diagonal weights are +1.)");
    c.def(
        "open_pairs",
        [](const py::object& self, const py::object& path) {
            CallAnswers answers{.path = PathBytes(path)};
            return Load(
                self, [](Session& session) { session.OpenPairFile(); }, std::move(answers), Failure::Load);
        },
        py::arg("path"), "Builds a memory from a file of pattern pairs (correlation rule) and returns its Memory.");
    c.def(
        "add_memory",
        [](const py::object& self, const py::object& weights, std::vector<std::string> rows,
           std::vector<std::string> columns, std::string name) {
            // Lists and integer arrays are converted to row-by-row float64, and an array already
            // in that form is used directly. In a 2 by 3 array, row 1, column 2 is at data[5].
            const py::array array = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(weights);
            if (!array || array.ndim() != 2) {
                // Removes an error left by a failed conversion, so that none is pending when the
                // ValueError is raised.
                if (!array) PyErr_Clear();
                throw py::value_error(kBadWeights);
            }
            // AddMemory receives a bare pointer with no sizes, so only this test ties the number
            // of weights to the labels. It relies on the two-dimension test above, without which
            // shape(1) might not exist.
            if (static_cast<size_t>(array.shape(0)) != rows.size() ||
                static_cast<size_t>(array.shape(1)) != columns.size()) {
                throw py::value_error(session_messages::kBadMemoryShape);
            }
            // The array stays alive, and is read, while the session copies it without the GIL.
            const auto* data = static_cast<const double*>(array.data());
            auto add = [&](Session& session) {
                // The labels and the name are moved out, so this lambda can run only once; Load
                // calls it at most once.
                session.AddMemory(std::move(rows), std::move(columns), data, std::move(name));
            };
            return Load(self, add, CallAnswers{}, Failure::Value);
        },
        py::arg("weights"), py::arg("rows"), py::arg("columns"), py::arg("name"),
        R"(Adds a memory made from a 2-D array of weights (copied once, as float64) with its row
and column labels, and returns its Memory.

ValueError when the shape and the labels disagree, a label is empty or repeated on its side,
or a weight is not finite (the message names its place).)");
    c.def(
        "close",
        [](PySession& s, const py::object& which) {
            const int slot = SlotArgument(s, which);
            CallReport report;
            const bool closed = s.Run(
                [&](Session& session) {
                    // The range test comes first because slot also indexes closings below.
                    // Selecting makes the slot the current one, which is what CloseCurrentMemory
                    // acts on.
                    if (slot < 0 || slot >= kSlotCount || !session.SelectSlot(slot)) return false;
                    session.CloseCurrentMemory();
                    // Raised in the same Run as the close, so Memory objects made earlier no
                    // longer match the slot's count.
                    ++s.closings[static_cast<size_t>(slot)];
                    return true;
                },
                report);
            if (!closed) throw py::value_error(kNoSuchSlot + std::to_string(slot));
            // A failed close has already raised, so this call deals only with a held interrupt and
            // with warnings.
            FinishCommand(report, true, Failure::Value);
        },
        py::arg("slot"), "Closes the memory in a slot (a slot number or a Memory); its labels leave the set.");
    c.def_property_readonly(
        "memories",
        [](const py::object& self) {
            PySession& s = self.cast<PySession&>();
            // Only slot numbers are gathered inside Run; the Memory objects need the GIL and are
            // made from them afterwards.
            const std::vector<int> slots = s.Run([](Session& session) {
                std::vector<int> listed;
                for (int row = 1; row <= session.LoadedMemoryCount(); ++row)
                    listed.push_back(session.SlotOfListRow(row));
                return listed;
            });
            py::list list;
            for (const int slot : slots) list.append(MemoryOf(self, s, slot));
            return list;
        },
        "The loaded memories, in the order of the memory list.");

    // --- inputs and state ------------------------------------------------------------------------
    c.def(
        "set_input",
        [](PySession& s, const std::string& label, double value) {
            // A false result means that the label was not found, and it becomes a KeyError
            // carrying the label.
            if (!s.Run([&](Session& session) { return session.SetLabelInitialInput(label, value); })) {
                throw py::key_error(label);
            }
        },
        py::arg("label"), py::arg("value"),
        "Gives value as the initial input (and the activity) of every place of label; KeyError when no memory holds it.");
    c.def(
        "set_inputs",
        [](PySession& s, const py::object& values) {
            // Reading the mapping can run Python code, so it is finished before Run releases the
            // GIL.
            const auto pairs = PairsOf(values);
            std::string unknown;
            s.Run([&](Session& session) {
                // A first pass looks up every label before the second writes one. With {"a": 1,
                // "zz": 2} and no label "zz", "a" keeps its old input.
                for (const auto& [label, value] : pairs) {
                    if (session.Memories().Registry().Occurrences(label).empty()) {
                        unknown = label;
                        return;
                    }
                }
                // Applied in order, so for a label given twice the later value is the one left.
                for (const auto& [label, value] : pairs) session.SetLabelInitialInput(label, value);
            });
            if (!unknown.empty()) throw py::key_error(unknown);
        },
        py::arg("values"),
        "set_input for every label -> value of a mapping (or (label, value) pairs); KeyError, changing nothing, for an unknown label.");
    c.def(
        "clear", [](PySession& s) { s.Run([](Session& session) { session.ClearIOMatrix(); }); },
        "Every initial input, working input and activity := 0 (クリア).");
    c.def(
        "reset", [](PySession& s) { s.Run([](Session& session) { session.ResetIOMatrix(); }); },
        "Every activity := its initial input (リセット).");
    c.def(
        "activities",
        [](PySession& s) {
            // The values are copied out inside Run, and the dict is built only once the GIL is
            // held again.
            const auto values = s.Run([](Session& session) { return session.LabelActivities(); });
            py::dict dict;
            for (const auto& [label, value] : values) dict[py::str(label)] = value;
            return dict;
        },
        "{label: activity} of every label, the activity of its first place (slots ascending, rows first).");

    // --- inference ---------------------------------------------------------------------------------
    c.def(
        "step",
        [](PySession& s, const std::string& name) {
            const InferenceDirection direction = DirectionOf(name);
            CallReport report;
            s.Run([&](Session& session) { session.RunInference(direction); }, report);
            // For this command a message means failure, so it raises ValueError rather than a
            // warning. Memories that did take the step keep their new state.
            FinishCommand(report, report.messages.empty(), Failure::Value);
        },
        py::arg("direction") = "bidirectional",
        R"(One inference pass over every loaded memory, with linking and hold as the options say.

direction: 'rows_to_columns', 'bidirectional', 'columns_to_rows' or 'hopfield' (square
memories; ValueError names one that is not square, after the others took the step).)");
    c.def(
        "recall",
        [](PySession& s) {
            CallReport report;
            PyRecallResult result = s.Run(
                [](Session& session) {
                    session.RecallUntilStable();
                    // This refers to the session's own record, so its fields are copied into the
                    // result before Run ends, as are the names and energies.
                    const RecallRun& last = session.LastRecall();
                    PyRecallResult r;
                    r.run.end = last.end;
                    r.run.steps = last.steps;
                    r.run.cycle = last.cycle;
                    r.run.energies = last.energies;
                    // Adds up the energies while listing them, so -3.5 and -1.5 contribute -5 to
                    // the total.
                    for (const auto& [slot, energy] : session.MemoryEnergies()) {
                        r.energies.emplace_back(session.Memories().Memory(slot).GetMatrixName(), energy);
                        r.energy += energy;
                    }
                    return r;
                },
                report);
            // A cancelled run with no held exception still has to interrupt the caller instead of
            // returning a partial result. When one is held, FinishCommand raises that one.
            if (result.run.end == RecallEnd::Cancelled && !report.interrupt) {
                PyErr_SetNone(PyExc_KeyboardInterrupt);
                throw py::error_already_set();
            }
            // Only a memory that is not square counts as failure. Reaching the step limit returns
            // normally, and messages then become warnings.
            FinishCommand(report, result.run.end != RecallEnd::NotSquare, Failure::Value);
            return result;
        },
        R"(Repeats the pass (pass_) over every loaded memory until the state is stable, cycles or
max_steps passes have run; returns a RecallResult. Ctrl-C stops it, keeping the state reached.)");
    c.def(
        "query",
        [](const py::object& self, const py::object& values, bool untilStable) {
            PySession& s = self.cast<PySession&>();
            std::vector<std::string> pieces;
            for (const auto& [label, value] : PairsOf(values)) {
                // A request piece has the form label=value, so these characters in a label would
                // change how it is read. They are refused before the session is cleared.
                if (label.find_first_of("=\r\n") != std::string::npos) throw py::value_error(kBadQueryLabel + label);
                pieces.push_back(label + "=" + FormatShortest(value));
            }
            CallReport report;
            PyQueryResult result{s.Run(
                                     [&](Session& session) {
                                         // The flag stays set in the session after the call. Each
                                         // query sets it again, so an earlier query's choice does
                                         // not carry over.
                                         session.SetNetworkUntilStable(untilStable);
                                         return RunQuery(session, pieces);
                                     },
                                     report),
                                 self, &s.labelTexts};
            // Messages from a query are warnings at most; only a held interrupt, or a filter that
            // makes warnings errors, keeps the result from being returned.
            FinishCommand(report, true, Failure::Value);
            return result;
        },
        py::arg("values"), py::arg("until_stable") = false,
        R"(One request of the network protocol: clear, the given label -> value inputs, one pass
(or, with until_stable, recall until stable with pass_, epsilon and max_steps); returns what
`bam-workbench --query label=value ... --json` prints, as a QueryResult.)");

    // --- learning and saving -------------------------------------------------------------------------
    c.def(
        "learn",
        [](PySession& s, bool zeroAsMinusOne) {
            CallReport report;
            s.Run(
                [&](Session& session) {
                    // Set in the same Run as the learning that uses it, and it remains set
                    // afterwards. For row inputs 1 and 0 with a column input of 1, the weights
                    // change by +1 and -1 when it is on, and by +1 and 0 when off.
                    session.SetLearnZeroAsMinusOne(zeroAsMinusOne);
                    session.LearnCurrentPair();
                },
                report);
            FinishCommand(report, true, Failure::Value);
        },
        py::arg("zero_as_minus_one") = true,
        R"(Stores the current initial inputs of every loaded memory as a pair: weights += the outer
product of the row and the column initial inputs (an input of exactly 0 counting as -1 when
zero_as_minus_one).)");
    c.def(
        "save",
        [](PySession& s, const py::object& which, const py::object& path, const std::string& encoding) {
            const int slot = SlotArgument(s, which);
            // An unknown encoding raises here, before the save command starts.
            CallAnswers answers{.path = PathBytes(path), .encoding = EncodingOf(encoding)};
            // The path is needed for the error report after answers has been moved into Run.
            const std::string file = answers.path;
            CallReport report;
            const bool listed = s.Run(
                [&](Session& session) {
                    // SaveCurrentMemory works on the selected slot, so a slot that cannot be
                    // selected must stop here, or another memory would be written.
                    if (slot < 0 || slot >= kSlotCount || !session.SelectSlot(slot)) return false;
                    session.SaveCurrentMemory();
                    return true;
                },
                report, std::move(answers));
            if (!listed) throw py::value_error(kNoSuchSlot + std::to_string(slot));
            // A message of any kind means the save did not succeed; FinishCommand decides by its
            // text between OSError and ValueError.
            FinishCommand(report, report.messages.empty(), Failure::Save, file);
        },
        py::arg("slot"), py::arg("path"), py::arg("encoding") = "utf-8",
        R"(Saves the memory of a slot (number or Memory) as a CSV memory file ('utf-8' or 'shift_jis');
the memory then carries the file's name and path.)");
    c.def(
        "save_activities",
        [](PySession& s, const py::object& path, const std::string& encoding) {
            CallAnswers answers{.path = PathBytes(path), .encoding = EncodingOf(encoding)};
            const std::string file = answers.path;
            CallReport report;
            // No slot is selected first, because the activities of all labels are written
            // together.
            s.Run([](Session& session) { session.SaveActivities(); }, report, std::move(answers));
            FinishCommand(report, report.messages.empty(), Failure::Save, file);
        },
        py::arg("path"), py::arg("encoding") = "utf-8",
        "Saves every label's memory, side, initial input and activity as a CSV file.");
    c.def(
        "noise",
        [](PySession& s) {
            CallReport report;
            s.Run([](Session& session) { session.AddNoise(); }, report);
            // A message counts as a refusal and raises ValueError, as in step(), and normalise()
            // follows the same rule.
            FinishCommand(report, report.messages.empty(), Failure::Value);
        },
        "Adds the window's noise to every weight of every loaded memory (ノイズ).");
    c.def(
        "normalise",
        [](PySession& s) {
            CallReport report;
            s.Run([](Session& session) { session.Normalize(); }, report);
            FinishCommand(report, report.messages.empty(), Failure::Value);
        },
        "Normalises the weights of every loaded memory as the window's 正規化 does.");

#ifdef BAM_PYTHON_GRAPHVIZ
    // Captures nothing, so one lambda can serve both names below. The drawing is made inside Run
    // from the session's memories, and only the finished text crosses back to Python.
    const auto svg = [](PySession& s) {
        return s.Run([](Session& session) { return ConceptGraphSvg(session.Memories()); });
    };
    c.def("concept_graph_svg", svg,
          R"(The concept graph of the current state as SVG text: the most active labels (one <text>
per label) and the strongest weights between them, laid out by Graphviz.)");
    // IPython finds this method by its name and shows the returned SVG as a picture. Both methods
    // exist only in builds that define BAM_PYTHON_GRAPHVIZ.
    c.def("_repr_svg_", svg, "The concept graph, for notebooks (IPython's rich display).");
#endif
}

}  // namespace bam::python
